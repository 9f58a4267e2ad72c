// The stream forms of the jobs: a read error part way through the input is
// a failure with the system's words, never the end of a shorter document; a
// target that cannot be opened or written says so about the output.
#include <rtfqdoc/rtfqdoc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "io/InputStream.h"
#include "io/MemoryStreams.h"
#include "support/FailingOutputStream.h"
#include "support/PdbBytes.h"

namespace rtfqdoc {
namespace {

using test::Bytes;

// Delivers the bytes in chunks of up to 1000, then, at failAt, fails as a
// disk does: the read comes back short and every later one finds nothing.
class BreakingInput : public InputStream {
public:
    BreakingInput(const Bytes& bytes, std::size_t failAt) : bytes_(bytes), failAt_(std::min(failAt, bytes.size())) {}


    int getByte() override {
        std::uint8_t byte;
        return readBytes(&byte, 1) == 1 ? byte : -1;
    }
    int ungetByte(int byte) override {
        if (byte < 0 || position_ == 0) return -1;
        --position_;
        return byte & 0xFF;
    }
    unsigned readChunk(const std::uint8_t*& data, unsigned& length) override {
        length = take(1000);
        data = bytes_.data() + position_;
        position_ += length;
        return length;
    }
    unsigned readBytes(std::uint8_t* out, unsigned count) override {
        const unsigned n = take(count);
        if (n) std::memcpy(out, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    void rewind() override { position_ = 0; }
    bool atEnd() override { return position_ >= failAt_; }
    bool failed() const override { return broken_; }
    int error() const override { return broken_ ? EIO : 0; }

private:
    // How many of wanted bytes a read gets; one that reaches past the
    // failing byte breaks the stream.
    unsigned take(std::size_t wanted) {
        if (broken_) return 0;
        const std::size_t left = failAt_ - position_;
        if (wanted > left && failAt_ < bytes_.size()) broken_ = true;
        return static_cast<unsigned>(std::min(wanted, left));
    }

    const Bytes& bytes_;
    std::size_t failAt_;
    std::size_t position_ = 0;
    bool broken_ = false;
};

// A target over a stream of the test's choosing, or none.
class Target : public OutputTarget {
public:
    explicit Target(OutputStream* stream) : stream_(stream) {}
    OutputStream* open() override {
        ++opens;
        return stream_;
    }
    int opens = 0;

private:
    OutputStream* stream_;
};

Bytes rtfBytes() {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    while (rtf.size() < 20000) rtf += "A paragraph of {\\b bold} words.\\par\n";
    return test::bytesOf(rtf + "}");
}

Bytes databaseOf(const Bytes& rtf, bool compress) {
    ConvertOptions options;
    options.title = "Streams";
    options.compress = compress;
    Bytes pdb;
    EXPECT_TRUE(convert(rtf, pdb, options));
    return pdb;
}

// Each job over an input that breaks part way, beside the same job over the
// whole input.
TEST(StreamForms, AReadErrorPartWayIsAFailureNeverAShorterDocument) {
    const Bytes rtf = rtfBytes();
    const Bytes compressed = databaseOf(rtf, true);
    const Bytes uncompressed = databaseOf(rtf, false);
    struct Case {
        const char* name;
        const Bytes& input;
        Result (*run)(InputStream& input, OutputTarget& output);
        Status broken;
    };
    const Case cases[] = {
        {"convert", rtf,
         [](InputStream& input, OutputTarget& output) {
             ConvertOptions options;
             options.title = "T";
             return convert(input, output, options);
         },
         Status::RtfFailed},
        {"decode", compressed, [](InputStream& input, OutputTarget& output) { return decode(input, output); },
         Status::BadDatabase},
        {"compress", uncompressed, [](InputStream& input, OutputTarget& output) { return compress(input, output); },
         Status::BadDatabase},
    };
    for (const Case& c : cases) {
        for (const std::size_t failAt : {std::size_t{5}, c.input.size() / 2, c.input.size() - 1}) {
            VectorOutputStream out;
            Target target(&out);
            BreakingInput input(c.input, failAt);
            const Result result = c.run(input, target);
            EXPECT_EQ(result.status, c.broken) << c.name << " failing at " << failAt;
            EXPECT_EQ(result.message, "reading failed: " + std::string(std::strerror(EIO))) << c.name;
            EXPECT_EQ(result.systemError, EIO) << c.name;
            EXPECT_EQ(result.subject, Subject::Input) << c.name;
            EXPECT_EQ(target.opens, 0) << c.name << ": nothing is written";
        }
        VectorOutputStream out;
        Target target(&out);
        BreakingInput whole(c.input, c.input.size());
        const Result result = c.run(whole, target);
        EXPECT_TRUE(result) << c.name << ": " << result.message;
        EXPECT_EQ(target.opens, 1) << c.name;
        EXPECT_FALSE(out.bytes.empty()) << c.name;
    }
}

TEST(StreamForms, AReadErrorPartWayStopsTheLookInside) {
    const Bytes pdb = databaseOf(rtfBytes(), true);
    BreakingInput broken(pdb, pdb.size() / 2);
    std::string facts;
    const Result result = info(broken, facts, {.json = false, .file = "half.pdb"});
    EXPECT_EQ(result.status, Status::BadDatabase);
    EXPECT_EQ(result.systemError, EIO);
    EXPECT_NE(facts.find("  name         Streams\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("stopped      reading failed: "), std::string::npos) << facts;

    BreakingInput whole(pdb, pdb.size());
    const Result control = info(whole, facts, {.json = false, .file = "whole.pdb"});
    EXPECT_TRUE(control) << control.message;
    EXPECT_EQ(facts.find("stopped"), std::string::npos) << facts;
}

// A target that cannot be opened, and one whose writes fail, with a target
// that works beside them.
TEST(StreamForms, AnOutputThatCannotBeOpenedOrWrittenIsNamedAsTheOutput) {
    const Bytes rtf = rtfBytes();
    ConvertOptions options;
    options.title = "T";
    options.created = options.modified = palmDate(1700000000);

    MemoryInputStream first(rtf.data(), rtf.size());
    Target none(nullptr);
    const Result unopened = convert(first, none, options);
    EXPECT_EQ(unopened.status, Status::CannotOpen);
    EXPECT_EQ(unopened.message, "cannot be opened");
    EXPECT_EQ(unopened.subject, Subject::Output);

    MemoryInputStream second(rtf.data(), rtf.size());
    test::FailingOutputStream full(100);
    Target failing(&full);
    const Result unwritten = convert(second, failing, options);
    EXPECT_EQ(unwritten.status, Status::WriteFailed);
    EXPECT_EQ(unwritten.message, "could not be written");
    EXPECT_EQ(unwritten.subject, Subject::Output);

    MemoryInputStream third(rtf.data(), rtf.size());
    VectorOutputStream out;
    Target working(&out);
    EXPECT_TRUE(convert(third, working, options));
    Bytes inMemory;
    EXPECT_TRUE(convert(rtf, inMemory, options));
    EXPECT_EQ(out.bytes, inMemory);
}

}  // namespace
}  // namespace rtfqdoc

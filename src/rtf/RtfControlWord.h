#pragma once
#include <cstdint>

namespace rtfqdoc {

// A piece of RTF markup with a text form.
class RtfFragment {
public:
    virtual ~RtfFragment() = default;
    // A zero-terminated text, valid until the next Text() of any fragment of
    // the same kind; callers write it out (or copy it) at once.
    virtual const char* Text() = 0;
};

// One RTF control word or control symbol: filled by the RTF reader, spelled
// by the RTF writer. The name holds at most 29 characters and the parameter
// text at most 19; the reader never stores more.
class RtfControlWord : public RtfFragment {
public:
    static constexpr int kNameSize = 30;
    static constexpr int kParameterTextSize = 20;

    // Puts a backslash at the start of the text-form buffer.
    RtfControlWord();

    // Backslash (unless the name starts with one), name, parameter text when
    // there is a parameter, and one space: \b0 and a space, \fi-360 and a
    // space. Overwritten by the next Text().
    const char* Text() override;

    // Copies name (cut to 29 characters) and, when given, the parameter text
    // (cut to 19) and its decimal value; without one, clears hasParameter.
    void set(const char* name, const char* parameterText = nullptr);
    // Copies name and stores n as parameter and as its decimal text.
    void setNumber(const char* name, std::int32_t n);

    char name[kNameSize] = {};
    bool hasParameter = false;
    char parameterText[kParameterTextSize] = {};
    std::int32_t parameter = 0;

private:
    // Each word composes its text form in a buffer of its own rather than
    // one shared by all words: a reader's word and a writer's word then
    // never overwrite each other's text, and "valid until the next Text()"
    // still holds. Backslash, 29 name characters, 19 parameter characters,
    // space, zero: 51 bytes.
    char textForm_[52];
};

}  // namespace rtfqdoc

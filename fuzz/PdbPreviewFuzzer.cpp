// A rich document as the page previews it: the container, the decompression
// of the text records and the rich-document decoder driving the HTML writer,
// with the pictures' RTF groups it reads. Besides staying in bounds, every
// tag in the output must be one the writer makes: no text, font name,
// bookmark or picture may open an element of its own.
#include <cstdint>
#include <string_view>

#include "PropertyViolation.h"
#include "html/writer/HtmlWriter.h"
#include "io/MemoryStreams.h"
#include "io/PushbackReader.h"
#include "pdb/DocDatabase.h"
#include "pdb/TextInputStream.h"
#include "richdoc/RichDocExporter.h"

namespace {

bool isWritersTag(std::string_view name) {
    static constexpr std::string_view kTags[] = {"div", "/div", "p",  "/p",  "span", "/span", "b",   "/b",   "i",
                                                 "/i",  "u",    "/u", "s",   "/s",   "sup",   "/sup", "sub", "/sub",
                                                 "br",  "a",    "/a", "img"};
    for (std::string_view tag : kTags)
        if (name == tag) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > RTFQDOC_FUZZ_MAX_INPUT) return 0;
    rtfqdoc::DocDatabase database("", 4096);
    rtfqdoc::MemoryInputStream input(data, size);
    if (!database.read(input) || !database.decompressText() || !database.isRichDocument()) return 0;
    rtfqdoc::TextInputStream text(database);
    rtfqdoc::PushbackReader source(text);
    rtfqdoc::VectorOutputStream out;
    rtfqdoc::HtmlWriter writer(&out);
    rtfqdoc::RichDocExporter exporter(&source, &writer);
    exporter.Read();

    const std::string html = out.str();
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const std::size_t end = html.find_first_of(" >", at);
        if (end == std::string::npos || !isWritersTag(std::string_view(html).substr(at + 1, end - at - 1)))
            rtfqdoc::fuzz::violated("the preview holds a tag the HTML writer does not make");
    }
    return 0;
}

#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtfqdoc {

// The colours of the document's colour table, each as the \highlight number
// whose fixed colour is nearest to it: what character shading (\chcbpatN)
// and a highlight (\highlightN, which names a colour-table entry too) become,
// since the rich document can only highlight text in its fifteen fixed
// highlight colours.
class ShadingPalette {
public:
    // Entries kept: one byte each. A table longer than any real one (Word
    // and LibreOffice write a few dozen) costs no more; its later entries
    // give no highlight.
    static constexpr std::size_t kMaxEntries = 65536;

    // Forgets the entries of an earlier table.
    void clear() {
        numbers_.clear();
        entries_ = 0;
    }
    // The next entry: a colour (components outside 0..255 count as the
    // nearest bound), or an empty entry, the automatic colour.
    void addColor(std::int32_t red, std::int32_t green, std::int32_t blue);
    void addAutomatic();

    // The \highlight number for colour-table entry index: 1 to 16 (never 8,
    // which is white), or 0, no highlight, for entry 0, for an empty entry,
    // for an entry that does not exist or was not kept, and for a colour
    // nearer to white than to any highlight colour.
    int highlightFor(std::int32_t index) const;

    // The \highlight number for \highlightN: as highlightFor(N) when the
    // table has an entry N (from 1), else N itself, the fixed numbering of
    // the sixteen highlight colours that Word's tables keep at those entries
    // and that a document without a table is read by.
    int highlightNamed(std::int32_t number) const;

    // The \highlight number of the fixed colour nearest to the colour, 0
    // when that is white. Ties go to the colour that comes first in the
    // document's table of fixed colours.
    static int nearestHighlight(std::int32_t red, std::int32_t green, std::int32_t blue);

private:
    std::vector<std::uint8_t> numbers_;
    // Entries read, those past kMaxEntries included.
    std::size_t entries_ = 0;
};

}  // namespace rtfqdoc

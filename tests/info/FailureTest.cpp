// The words a person reads for each reason a run stops.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "info/Failure.h"

namespace rtfqdoc {
namespace {

// Each cause reads differently; a code alone (a hook's, or one reported
// without its cause) gets the words for all that it stands for.
TEST(Failure, EachReaderCauseHasItsOwnWords) {
    const ReaderError stopping[] = {
        ReaderError::UnopenedGroupClosed, ReaderError::GroupsLeftOpen,      ReaderError::MalformedPropertyRow,
        ReaderError::BinWithoutParameter, ReaderError::FontNameTooLong,     ReaderError::CaptureTooLarge,
        ReaderError::TextRefused,         ReaderError::ParagraphRefused,    ReaderError::UnreadableControlWord,
        ReaderError::BinDataMissing,      ReaderError::FontTableSyntax,     ReaderError::ColorTableSyntax,
        ReaderError::EndInsideFontTable,  ReaderError::EndInsideColorTable, ReaderError::EndInsideDestination,
    };
    std::set<std::string> words;
    for (ReaderError cause : stopping) {
        const std::string said = rtfReaderReason(readerCode(cause), cause);
        EXPECT_TRUE(words.insert(said).second) << said;
        // Where a code stands for several causes, the cause says more.
        if (readerCode(cause) == 9 || readerCode(cause) == 10 || readerCode(cause) == 12) {
            EXPECT_NE(said, rtfReaderReason(readerCode(cause)));
        }
    }
    EXPECT_EQ(std::string(rtfReaderReason(10, ReaderError::ColorTableSyntax)),
              "a broken colour table (an entry without all of red, green and blue)");
    EXPECT_EQ(std::string(rtfReaderReason(10)),
              "a broken font or colour table, a control word cut off at the end, or \\bin data missing");
    // A cause that does not go with the code is not believed.
    EXPECT_EQ(std::string(rtfReaderReason(10, ReaderError::GroupsLeftOpen)), rtfReaderReason(10));
    EXPECT_EQ(std::string(rtfReaderReason(3)), "the file ends with groups still open (unbalanced braces)");
    EXPECT_EQ(std::string(rtfReaderReason(77)), "the reader stopped");
}

}  // namespace
}  // namespace rtfqdoc

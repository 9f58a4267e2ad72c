#pragma once
#include <cstdint>

namespace rtfqdoc {

// A piece of RTF markup with a text form.
class RtfFragment {
public:
    virtual ~RtfFragment() = default;
    // A zero-terminated text, valid until the next Text() of any fragment of
    // the same kind.
    virtual const char* Text() = 0;
};

// One RTF control word or control symbol: filled by the RTF reader, spelled
// by the RTF writer. The name holds at most 29 characters and the parameter
// text at most 19; the reader never stores more.
class RtfControlWord : public RtfFragment {
public:
    static constexpr int kNameSize = 30;
    static constexpr int kParameterTextSize = 20;

    // Puts a backslash at the start of the shared text-form buffer.
    RtfControlWord();

    // Backslash (unless the name starts with one), name, parameter text when
    // there is a parameter, and one space. The text lives in one buffer
    // shared by every control word and is overwritten by the next Text().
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
};

}  // namespace rtfqdoc

#pragma once

#include <juce_core/juce_core.h>

/*  The archive reader reports every failure by throwing this by value; the
    holders of an archive (the image archive, the sample memory) decide what a
    broken archive means for them. The texts and codes are part of the
    reader's contract, so they are written once here.
*/
namespace brenvo::bvl
{
class Exception
{
public:
    Exception (juce::String messageText, juce::String sourceFileName, int sourceLine, int errorCode)
        : message (std::move (messageText)),
          sourceFile (std::move (sourceFileName)),
          line (sourceLine),
          code (errorCode)
    {
    }

    Exception (const Exception&) = default;
    Exception& operator= (const Exception&) = default;
    virtual ~Exception() = default;

    const juce::String& getMessage() const noexcept { return message; }
    const juce::String& getSourceFile() const noexcept { return sourceFile; }
    int getLine() const noexcept { return line; }
    int getCode() const noexcept { return code; }

private:
    juce::String message;
    juce::String sourceFile;
    int line = 0;
    int code = 0;
};

namespace errors
{
    inline constexpr int openFailedCode = -69999;
    inline constexpr int formatCode = -64444;

    inline constexpr const char* couldNotOpen = "Couldn't open file";
    inline constexpr const char* notValid = "Not a valid CPT file";
    inline constexpr const char* wrongVersion = "Wrong Version of CPT File";
    inline constexpr const char* invalid = "Invalid CPT File";
    inline constexpr const char* archiveSeekFailed = "Couldn't seek to offset in CPT archive";
    inline constexpr const char* entrySeekFailed = "Couldn't seek to offset in CPT2 archive";
    inline constexpr const char* entryReadFailed = "Couldn't read from CPT archive";
    inline constexpr const char* unimplemented = "Unimplemented";
} // namespace errors
} // namespace brenvo::bvl

/** Throws a brenvo::bvl::Exception that names the throwing source line. */
#define BVL_THROW(messageText, errorCode) \
    throw ::brenvo::bvl::Exception (juce::String (messageText), juce::String (__FILE__), __LINE__, (errorCode))

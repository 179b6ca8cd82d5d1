#pragma once

#include <juce_core/juce_core.h>

/*  The standalone program's settings file passes our own XML scan before the
    framework's properties reader sees it.

    juce::PropertiesFile reads the file with the framework's parser, which
    hangs on a processing instruction followed by text, reads past the end of
    invalid UTF-8 and recurses once per nesting level; it then stores each
    value with a linear search for its key, and reads every value again with
    the same parser when it saves. So the file must be one our scan accepts
    ("PROPERTIES" with at most maxSettingsValues "VALUE" elements), and every
    value held in a "val" attribute that the framework would take for XML
    must be XML our scan accepts.

    A file that fails is not read and not overwritten: it is renamed aside,
    next to itself, with the suffix ".damaged", and the program starts with
    default settings.

    Message thread, before the properties file is created.
*/
namespace brenvo
{
/** More values than our program writes (five) by far. */
constexpr int maxSettingsValues = 256;

/** Why the settings file must not be read, or an empty string when it may
    (also when there is no such file). */
juce::String findSettingsFileProblem (const juce::File& file);

/** Renames a damaged settings file to the first free name of
    "<name>.damaged", "<name>.damaged-2", ...; returns that file, or an empty
    File when the rename failed (the file then stays where it was). */
juce::File setDamagedSettingsFileAside (const juce::File& file);
} // namespace brenvo

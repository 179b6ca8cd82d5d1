#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  The part of a patch file the library's checks read, without the rest.

    A scan needs the root's tag, the "metadata" element and whether the root
    has a "parameter_data" element; a patch file is mostly parameter data,
    modulation and arpeggiator state, and building trees of all of it is
    what made a scan of thousands of files slow.

    readPatchOutline gives exactly the answer a full read gives
    (MDL_Manager::readPatchFile, then juce::ValueTree::fromXml) as far as
    those checks look:
    - the whole text goes through the safe reader's check
      (findXmlTextProblem), the same one the full read applies, so a file is
      refused exactly when that check refuses it;
    - on text that check accepts the framework's parser reports no error: the
      check refuses every construct the parser complains about (unterminated
      quotes, comments and CDATA, a missing tag name, an attribute without
      "=", a bad character reference, unclosed tags) and more;
    - the element structure under the root is the one the check tokenised,
      so one more walk over the accepted text finds the root's tag and the
      extent of each element directly under it;
    - the first "metadata" element is parsed by itself with the same safe
      reader, which gives the same element as inside the whole document (the
      parser reads an element without looking outside it);
    - every other element under the root becomes a childless tree of its tag.
    Should the walk meet anything it does not expect, it falls back to the
    full read. The library's scan test holds a corpus of good, damaged and
    foreign files and compares the verdicts of both roads file by file.

    Any thread; no shared state.
*/
namespace brenvo::ksv
{
/** The outline of the file's patch tree: its root tag as the type, the
    first "metadata" element complete, the root's other elements without
    properties or children, in document order. An invalid tree when the
    full read would give no document (missing, unreadable, too large or
    refused by the safe reader). */
juce::ValueTree readPatchOutline (const juce::File& file);

/** The same from the file's bytes. */
juce::ValueTree readPatchOutline (const void* data, size_t size);

/** True when the root's tag is accepted as a patch's, compared as the full
    read compares it (juce::XmlElement::hasTagName: ignoring case). */
bool hasPatchRootTag (const juce::ValueTree& outline);
} // namespace brenvo::ksv

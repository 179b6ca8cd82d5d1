/*
 * Lays out and paints the settings dialogue and connects its button to the user manual. The body
 * sits directly in the dialogue or, when it has an audio and MIDI section, in a vertical viewport,
 * and resized handles the two cases apart. A click passes the address from getManualUrl to the
 * current launcher; the default one turns a local folder into its index page and reports a failure
 * through showManualNotOpened. The children use the dialogue's own look-and-feel, which the
 * destructor must detach.
 */
#include "bv_PluginSettingsDialogue.h"

#include <BinaryData.h>

#include "gui/bv_AlertManager.h"
#include "platform/bv_Platform.h"
#include "platform/bv_WebBrowser.h"

#ifndef YEV_MANUAL_HOST
 #define YEV_MANUAL_HOST ""
#endif

namespace brenvo::gui
{
namespace
{
constexpr auto productName = "YEV";
constexpr auto productVersion = "1.1.0";
constexpr int margin = 24;
} // namespace

const juce::String PluginSettingsDialogue::manualNotOpenedMessage {
    "No web browser could open the user manual. You can find it at "
};

juce::Font PluginSettingsDialogue::DialogLF::getTextButtonFont (juce::TextButton&, int)
{
    return makeOswaldFont().withHeight (24.0f);
}

juce::Font PluginSettingsDialogue::DialogLF::getLabelFont (juce::Label&) { return makeOswaldFont().withHeight (24.0f); }

juce::Font PluginSettingsDialogue::DialogLF::getComboBoxFont (juce::ComboBox& box)
{
    // The text follows the box height. A box not yet laid out has height 0, and the floor of 0.1
    // keeps the font height positive.
    return makeOswaldFont().withHeight (juce::jmax (0.1f, (float) box.getHeight()));
}

juce::Font PluginSettingsDialogue::DialogLF::getPopupMenuFont() { return makeSintonyFont(); }

//==============================================================================
juce::String PluginSettingsDialogue::getFormatName (juce::AudioProcessor::WrapperType wrapperType)
{
    switch (wrapperType)
    {
        case juce::AudioProcessor::wrapperType_Undefined: return "Undefined";
        case juce::AudioProcessor::wrapperType_VST: return "VST";
        case juce::AudioProcessor::wrapperType_VST3: return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit: return "AU";
        case juce::AudioProcessor::wrapperType_AudioUnitv3: return "AUv3";
        case juce::AudioProcessor::wrapperType_AAX: return "AAX";
        case juce::AudioProcessor::wrapperType_Standalone: return "Standalone";
        case juce::AudioProcessor::wrapperType_Unity: return "Unity";
        default: return {};
    }
}

juce::String PluginSettingsDialogue::makeTitle (juce::AudioProcessor::WrapperType wrapperType)
{
    // A format that getFormatName does not know leaves the brackets empty: "YEV () - v1.1.0".
    return juce::String (productName) + " (" + getFormatName (wrapperType) + ") - v" + productVersion;
}

juce::String PluginSettingsDialogue::getManualHost()
{
    const juce::String configured (YEV_MANUAL_HOST);
    // Trailing slashes are cut in both branches because getManualUrl adds a path that begins with
    // one.
    if (configured.isNotEmpty())
        return configured.trimCharactersAtEnd ("/");

    return juce::URL (platform::sharedProductFolder()).toString (false).trimCharactersAtEnd ("/");
}

juce::URL PluginSettingsDialogue::getManualUrl()
{
    return juce::URL (getManualHost() + "/user-manuals/" + productName);
}

//==============================================================================
PluginSettingsDialogue::PluginSettingsDialogue (std::shared_ptr<juce::ValueTree> settings,
                                                const std::vector<PluginSettingsComponent::Setting>& settingsList,
                                                juce::AudioProcessor* processor, bool runsStandalone)
    : body (settings, settingsList, processor, runsStandalone)
{
    setLookAndFeel (&lookAndFeel);
    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (GlobalLookAndFeel::accentColour));

    logo = juce::Drawable::createFromImageData (BinaryData::BVlogowhiteorangedot_png,
                                                (size_t) BinaryData::BVlogowhiteorangedot_pngSize);

    title.setText (makeTitle (juce::PluginHostType::jucePlugInClientCurrentWrapperType), juce::dontSendNotification);
    title.setJustificationType (juce::Justification::topRight);

    setUrlLauncher ({});
    // The launcher is looked up at the click, so one set later through setUrlLauncher takes effect
    // without touching the button.
    manualButton.onClick = [this] { urlLauncher (getManualUrl()); };

    addAndMakeVisible (title);
    addAndMakeVisible (manualButton);
    addAndMakeVisible (body);

    if (body.getAudioMidiSection() != nullptr)
    {
        viewport = std::make_unique<juce::Viewport> ("viewport");
        viewport->setScrollBarsShown (true, false);
        // This moves the body from the dialogue into the viewport. The false keeps ownership here,
        // since the body is a member and the viewport must not delete it.
        viewport->setViewedComponent (&body, false);
        addAndMakeVisible (*viewport);
    }
}

PluginSettingsDialogue::~PluginSettingsDialogue()
{
    // The alert manager was given a pointer to this dialogue, so it goes while the dialogue is
    // still whole.
    alerts.reset();

    if (viewport != nullptr)
        viewport->setViewedComponent (nullptr, false);

    // JUCE expects no component to refer to a look-and-feel when that object is destroyed.
    setLookAndFeel (nullptr);
}

void PluginSettingsDialogue::setUrlLauncher (UrlLauncher launcher)
{
    // An empty launcher falls through and restores the default.
    if (launcher)
    {
        urlLauncher = std::move (launcher);
        return;
    }

    urlLauncher = [this] (const juce::URL& url) {
        // A manual installed on this machine is a folder: open its page.
        auto address = url;

        if (url.isLocalFile())
        {
            // The address changes only if the folder really holds index.html; otherwise the
            // original one is passed on.
            const auto folder = url.getLocalFile();
            const auto page = folder.getChildFile ("index.html");
            if (folder.isDirectory() && page.existsAsFile())
                address = juce::URL (page);
        }

        // The SafePointer turns null when the dialogue is deleted, so a late answer is dropped.
        // The address is captured by value for the alert to name exactly what was tried.
        platform::openInWebBrowser (address, [dialogue = juce::Component::SafePointer<PluginSettingsDialogue> (this),
                                              address] (bool opened) {
            if (! opened && dialogue != nullptr)
                dialogue->showManualNotOpened (address);
        });
    };
}

void PluginSettingsDialogue::showManualNotOpened (const juce::URL& address)
{
    if (alerts == nullptr)
        alerts = std::make_unique<AlertManager> (this);

    alerts->showAlertWithButtons ("ERROR", manualNotOpenedMessage + address.toString (false), {}, { "Close" });
}

juce::Rectangle<float> PluginSettingsDialogue::getLogoArea() const
{
    // These two sizes must match a and b in resized, which places the title and button beside the
    // logo. A 600 by 400 dialogue gives a logo area 110.4 wide and 100 high.
    const auto a = juce::jmax (0, getWidth() - 2 * margin);
    const auto b = juce::jmin (juce::jmax (0, getHeight() - 2 * margin), 100);
    return { (float) margin, (float) margin, 0.2f * (float) a, (float) b };
}

void PluginSettingsDialogue::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (GlobalLookAndFeel::accentColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.005f * w);

    g.setColour (juce::Colour (GlobalLookAndFeel::backgroundColour));
    // All four insets derive from the width, so the border is even: at width 600 it is 3 px on
    // each side.
    g.fillRoundedRectangle (0.005f * w, 0.005f * w, w - 0.01f * w, h - 0.01f * w, 0.01f * w);

    if (logo != nullptr)
        logo->drawWithin (g, getLogoArea(), juce::RectanglePlacement::xMid | juce::RectanglePlacement::yTop, 1.0f);
}

void PluginSettingsDialogue::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The header is right-aligned within the margins. At 600 by 400, a is 552 and b is 100; the
    // title is 358 by 30 at x 218, and the button is 89 by 28 at x 487, y 54, both ending at x
    // 576.
    const auto a = juce::jmax (0, w - 2 * margin);
    const auto b = juce::jmin (juce::jmax (0, h - 2 * margin), 100);

    const auto c = juce::jmin (a, (int) (a * 0.65));
    const auto d = juce::jmin (b, (int) (b * 0.3));
    title.setBounds (margin + a - c, margin, c, d);

    const auto c2 = juce::jmin (c, (int) (c * 0.25));
    const auto buttonHeight = juce::jmin (b - d, (int) ((b - d) * 0.4));
    manualButton.setBounds (margin + a - c2, margin + d, c2, buttonHeight);

    // The content starts below a header zone of at most 110 px plus a margin. At height 400 it
    // runs from y 134 for 242 px, ending one margin above the bottom.
    const auto top = juce::jmin (h, 110) + margin;
    const auto height = juce::jmax (0, h - juce::jmin (h, 110) - 2 * margin);
    contentArea = { margin, top, a, height };

    if (viewport != nullptr)
    {
        // The viewport takes the visible area, while the body gets its full content height and is
        // scrolled within it.
        viewport->setBounds (contentArea);
        body.setSize (a, body.getContentHeight());
        // The section settles its height in the body's layout.
        body.setSize (a, body.getContentHeight());
        // Each new layout scrolls back to the top.
        viewport->setViewPosition (0, 0);
    }
    else
    {
        body.setBounds (contentArea);
    }
}
} // namespace brenvo::gui

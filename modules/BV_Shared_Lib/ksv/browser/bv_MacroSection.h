#pragma once

#include <deque>
#include <memory>

#include "gui/bv_TooltipClient.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/browser/bv_GUI_Base.h"

/*  brenvo::ksv::MacroSection: the strip of four knobs at the top of the
    browser, each captioned with the name the selected patch gives that
    macro ("macro_label1" to "macro_label4") or "Macro n".

    The knobs are bound to nothing: no parameter, tree or message reads or
    writes them, nothing keeps their values, and turning one moves only the
    knob. The captions follow the library's selection.

    Message thread only.
*/
namespace brenvo::ksv
{
class MacroSection : public GUI_Base,
                     public juce::Component,
                     public MDL_Manager::Listener
{
public:
    struct MacroKnob
    {
        class Slider : public juce::Slider,
                       public brenvo::gui::TooltipClient
        {
        public:
            Slider();
            ~Slider() override;

            /** The caption; a child of the strip, not of the knob. */
            juce::Label label;
            /** Stays empty: the knob is bound to nothing. */
            std::unique_ptr<juce::SliderParameterAttachment> attachment;

        private:
            JUCE_DECLARE_NON_COPYABLE (Slider)
        };
    };

    static constexpr int numKnobs = 4;

    explicit MacroSection (MDL_Manager* library);
    ~MacroSection() override;

    /** A selected entry relabels the captions. */
    void entryPropertyChanged (juce::ValueTree& entry) override;
    void updateLabels (const juce::ValueTree& entry);

    /** After a font-scale change: captions in the scaled header font, knobs
        repainted. */
    void repaintKnobs();

    void lookAndFeelSet() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::deque<MacroKnob::Slider> knobs;

private:
    MDL_Manager* library = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroSection)
};
} // namespace brenvo::ksv

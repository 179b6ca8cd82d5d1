#include "SettingsTree.h"

void SettingsTree::resendAllProperties()
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        tree.sendPropertyChangeMessage (tree.getPropertyName (i));
}

void SettingsTree::copyKnownProperties (const juce::ValueTree& stored)
{
    if (! stored.isValid())
        return;

    for (int i = 0; i < stored.getNumProperties(); ++i)
    {
        const auto name = stored.getPropertyName (i);

        if (tree.hasProperty (name))
            tree.setProperty (name, stored.getProperty (name), nullptr);
    }
}

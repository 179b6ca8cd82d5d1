#include "bv_CoveredRepaintFilter.h"

namespace brenvo::gui
{
CoveredRepaintFilter::CoveredRepaintFilter (juce::Component& ownerToFilter, juce::Component& coverAbove)
    : owner (ownerToFilter), cover (coverAbove)
{
}

bool CoveredRepaintFilter::isHidden (juce::Rectangle<int> area) const
{
    auto* parent = owner.getParentComponent();

    // JUCE leaves out of a child's paint only the opaque, untransformed,
    // visible siblings that come after it.
    if (parent == nullptr || cover.getParentComponent() != parent || ! cover.isVisible() || ! cover.isOpaque()
        || cover.isTransformed() || owner.isTransformed()
        || parent->getIndexOfChildComponent (&cover) < parent->getIndexOfChildComponent (&owner))
        return false;

    return cover.getBounds().reduced (edgeMargin).contains (area + owner.getPosition());
}

void CoveredRepaintFilter::paint (juce::Graphics& g)
{
    owner.paintEntireComponent (g, false);
}
} // namespace brenvo::gui

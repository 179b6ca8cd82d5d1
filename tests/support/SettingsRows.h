#pragma once

#include <vector>

#include "gui/bv_PluginSettingsComponent.h"

namespace yev::test
{
/** The rows the editor's frame gives the settings dialogue, in order. */
inline std::vector<brenvo::gui::PluginSettingsComponent::Setting> productSettingsRows()
{
    return {
        { { "100%", "110%", "120%", "130%", "140%", "150%" }, "Patch browser font scale", "ksvFontSize" },
        { { "1", "2", "3", "4", "5" }, "Tooltip timeout length (seconds)", "TimeoutLength" },
        { { "Disabled", "Enabled" }, "MPE mode", "mpe" },
        { { "Disabled", "Enabled" }, "Light Mode", "LightMode" },
    };
}
} // namespace yev::test

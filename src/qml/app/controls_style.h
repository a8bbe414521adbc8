// The Qt Quick Controls style every window of the app draws with: the project's "VelkinStyle",
// Material with the shader-drawn parts replaced (style/), so that each renderer draws it alike.
#pragma once

namespace velkin {

// Call before the first QML engine loads anything that imports QtQuick.Controls.
void useControlsStyle();

} // namespace velkin

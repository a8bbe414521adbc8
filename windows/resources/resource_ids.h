/* Resource ids shared by the resource script and the host code. */
#pragma once

#define VELKIN_ICON_ID 101

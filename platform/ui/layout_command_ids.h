#pragma once
// The object layout commands of the window designer and the report designer: the same
// menu and tool bar entries, handled by each designer for its own objects.

#include "platform/base/types.h"

constexpr UINT ID_OBJECT_PROPERTIES = 32800;
constexpr UINT ID_BRING_FORWARD = 33047;
constexpr UINT ID_SEND_BACKWARD = 33048;
constexpr UINT ID_SPACE_ACROSS = 33413;
constexpr UINT ID_SPACE_DOWN = 33414;
constexpr UINT ID_SAME_WIDTH = 33415;
constexpr UINT ID_SAME_HEIGHT = 33416;
constexpr UINT ID_SAME_SIZE = 33417;
constexpr UINT ID_SEND_TO_BACK = 33769;
constexpr UINT ID_ALIGN_LEFT = 33770;
constexpr UINT ID_ALIGN_TOP = 33771;
constexpr UINT ID_ALIGN_BOTTOM = 33772;
constexpr UINT ID_ALIGN_RIGHT = 33777;
constexpr UINT ID_BRING_TO_FRONT = 33778;

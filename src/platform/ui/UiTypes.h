#pragma once

namespace Platform {

class TypeRegistry;

/// Registers the UI's components and assets for authored data: `Canvas`, `RectTransform`, `Image`,
/// `Text`, `Button`, `Slider`, `HorizontalLayoutGroup`, `VerticalLayoutGroup`, `LayoutElement`,
/// `EventSystem` and the `Sprite` asset.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace Platform

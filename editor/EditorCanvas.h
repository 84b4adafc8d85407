#pragma once
/// The level editor's canvas, laid out for the 750 x 1334 portrait reference screen and fitted
/// to the device's as the game's canvas is: its buttons, input fields and labels.

namespace eng {
class Object;
class World;
}  // namespace eng

class MaptoolsEditor;

/// Builds the editor canvas, hidden, and sets every panel field and label of `tools`. Every
/// button carries the name of its editor operation as its handler.
eng::Object* BuildEditorCanvas(eng::World& world, MaptoolsEditor& tools);

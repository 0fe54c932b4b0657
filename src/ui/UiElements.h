// The interface elements the race HUD writes to, as records the HUD owns: the text a label shows
// and its colour, an image's colour, fill and on/off state, and the interface object each sits on
// (used to show or hide it, or its row). The widget toolkit draws them from these values.
#pragma once

#include <string>

#include "platform/core/Core.h"

struct UiLabel;
struct UiImage;

// Walks a component's settings (its Reflect list) and hands over every label and image record in
// it, so the list of a HUD's records is written once, in its Reflect.
class UiRecordVisitor : public engine::ReflectorBase {
  public:
    virtual void Label(UiLabel& label) = 0;
    virtual void Image(UiImage& image) = 0;
};

struct UiLabel {
    std::string text;
    engine::Color color{1, 1, 1, 1};
    engine::Ref<engine::GameObject> element;  // the label's interface object, if it has one

    void Reflect(engine::Reflector& r) {
        if (auto* records = dynamic_cast<UiRecordVisitor*>(&r)) return records->Label(*this);
        engine::Field(r, "text", text);
        engine::Field(r, "color", color);
        engine::Field(r, "element", element);
    }
};

struct UiImage {
    engine::Color color{1, 1, 1, 1};
    float fillAmount = 1;  // 0..1, for bars
    bool enabled = true;
    engine::Ref<engine::GameObject> element;  // the image's interface object; unassigned when null

    bool assigned() const { return static_cast<bool>(element); }
    void Reflect(engine::Reflector& r) {
        if (auto* records = dynamic_cast<UiRecordVisitor*>(&r)) return records->Image(*this);
        engine::Field(r, "color", color);
        engine::Field(r, "fillAmount", fillAmount);
        engine::Field(r, "enabled", enabled);
        engine::Field(r, "element", element);
    }
};

// One row of a table: its labels, inside an optional container object that shows or hides the row.
struct RacerInfoUI {
    UiLabel position, name, vehicleName, bestLapTime, totalTime;
    engine::Ref<engine::GameObject> container;

    void Reflect(engine::Reflector& r) {
        engine::Field(r, "position", position);
        engine::Field(r, "name", name);
        engine::Field(r, "vehicleName", vehicleName);
        engine::Field(r, "bestLapTime", bestLapTime);
        engine::Field(r, "totalTime", totalTime);
        engine::Field(r, "container", container);
    }
};

// Copies a record onto its widget: the label's Text (text and colour), the image's Image (colour,
// fill, on/off). Elements without such a widget are left alone.
void ApplyLabel(const UiLabel& label);
void ApplyImage(const UiImage& image);
// Takes the widget's design-time look into the record (colour; the text only while the record has
// none), so the first copy back does not repaint the layout.
void PullLabel(UiLabel& label);
void PullImage(UiImage& image);
// The object that shows or hides a table row: its container, or else the parent of its position label.
engine::GameObject* RowContainer(const RacerInfoUI& row);

#pragma once

#include <memory>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/TextMesh.h"
#include "platform/widgets/Graphic.h"

namespace engine {

// A text label: UTF-8 (Latin, Latin-1 and Latin Extended-A letters), laid out inside the
// widget's rectangle at `alignment`, fontSize in canvas units. Lines break only at '\n'.
class Text : public Graphic {
    ENGINE_COMPONENT(Text)
  public:
    Text();

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::shared_ptr<Font> font;  // DejaVu Sans when none

    void Reflect(Reflector& r) override;
    void Draw(UiDrawList& list) const override;

    // Size the text needs, in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;
};

}  // namespace engine

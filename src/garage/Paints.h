// Body and wheel colours: `ColorPicker` chooses the body colour of the garage's vehicle (free),
// `ColorLoader` applies the stored one in a scene, `rastgeleboya` paints at random, `tekerboya`
// paints the wheels for 300 from the wallet (not stored).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "garage/Wallet.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/widgets/Widgets.h"

class T_Money;

namespace garage {
// The eight body colours the garage offers.
const std::vector<engine::Color>& BodyColours();
inline constexpr int kWheelPaintPrice = 300;
}  // namespace garage

class ColorPicker : public engine::Component {
    ENGINE_COMPONENT(ColorPicker)
  public:
    std::shared_ptr<engine::Material> renk, mini, son;  // the materials that take the body colour
    engine::Ref<T_Money> paralar;                       // not used: choosing a colour is free
    std::vector<engine::Color> Colors = garage::BodyColours();
    int totalMoney = 0;
    std::string totalMoneyKey = garage::kWalletKey;
    engine::Ref<engine::AudioSource> cahs;

    void SetColor(int id);
    void SetColorads(int id) { SetColor(id); }
};

class ColorLoader : public engine::Component {
    ENGINE_COMPONENT(ColorLoader)
  public:
    std::vector<engine::Color> Colors = garage::BodyColours();
    std::shared_ptr<engine::Material> mat, mat2;
    std::string CarID = "0";

    void Start() override;
    void Reflect(engine::Reflector& r) override;
};

class rastgeleboya : public engine::Component {
    ENGINE_COMPONENT(rastgeleboya)
  public:
    std::vector<engine::Color> Colors = garage::BodyColours();
    std::shared_ptr<engine::Material> mat, mat2;
    std::string CarID = "0";

    void Start() override;
};

class tekerboya : public engine::Component {
    ENGINE_COMPONENT(tekerboya)
  public:
    std::shared_ptr<engine::Material> teker;
    int totalMoney = 0;
    std::string totalMoneyKey = garage::kWalletKey;
    engine::Ref<engine::Text> totalMoneyText;

    void Start() override;
    void beyaz();
    void kirmzi();
    void sari();
    void siyah();
    void mavi();

  private:
    void Paint(engine::Color c);
};

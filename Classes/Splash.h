#pragma once
// The brand screen: "DRAVENO" fades in letter by letter beside the arrow mark on white, then the
// loading screen takes over through a fade via white at 2.2 s.
#include "CommonLayer.h"

namespace engine {
class Scene;
}

class Splash : public CommonLayer {
public:
    // A new scene holding a splash layer at z 0.
    static engine::Scene* scene();
    static Splash* create();
    bool init() override;

    // Leaves for the loading screen (0.5 s fade through white).
    void enterMainView();

protected:
    Splash() = default;
    friend struct game::Construct;
};

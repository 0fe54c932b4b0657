#include "platform/core/Core.h"

int main(int argc, char** argv) {
    engine::Engine eng;
    eng.RunFrames(1);
    return 0;
}

// Components that scenes carry only as markers: they do nothing.
#pragma once

#include "platform/core/Core.h"

class bos : public engine::Component {
    ENGINE_COMPONENT(bos)
};

class parket : public engine::Component {
    ENGINE_COMPONENT(parket)
};

class kaldir : public engine::Component {
    ENGINE_COMPONENT(kaldir)
};

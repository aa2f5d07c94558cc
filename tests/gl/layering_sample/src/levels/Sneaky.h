// A game header that reaches past the engine: the layering check must refuse it.
#pragma once
#include "platform/engine.h"
  #  include <GLES3/gl3.h>

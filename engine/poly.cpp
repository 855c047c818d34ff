#include "engine/poly.h"

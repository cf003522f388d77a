#pragma once

// The compositing kernels: pictures of a title laid onto 24-bit frames with
// exact integer arithmetic.  Images are views with row 0 at the top and a
// signed stride, so top-down and bottom-up storage both work.  Every kernel
// clips to the pictures it is given and never touches a byte outside them.

#include "common/kernels/base_band.h"
#include "common/kernels/colour.h"
#include "common/kernels/colour_key.h"
#include "common/kernels/mask_blend.h"
#include "common/kernels/rect_copy.h"
#include "common/kernels/shadow_blend.h"
#include "common/kernels/types.h"

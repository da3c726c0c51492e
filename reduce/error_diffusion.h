// The six error-diffusion engines.
#pragma once

#include "reduce/error_diffusion_5by3.h"
#include "reduce/error_diffusion_burkes.h"
#include "reduce/error_diffusion_floyd.h"
#include "reduce/error_diffusion_stevenson.h"

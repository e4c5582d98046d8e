#pragma once

#include "ml_dsa_parameters.h"
#include "ml_dsa_poly.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvantis::identity {

using DilithiumParameters = MlDsaParameters;

// A parsed key of the older format, with A already expanded.
struct Dilithium5PublicKey {
    DilithiumParameters parameters = dilithium5Parameters;
    MlDsaPolyVecK t1;
    std::shared_ptr<const MlDsaMatrix> matrix;
    std::vector<std::uint8_t> keyBytes;
};

} // namespace quorvantis::identity

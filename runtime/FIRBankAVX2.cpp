// FIRBank's AVX2 variant; compiled with -mavx2 (never -mfma: a fused multiply-add would round
// once where the filter rounds twice). FIRBank calls it only where the processor has AVX2.
#include "FIRBankEvaluate.h"

#include <immintrin.h>

namespace Kestrel {
namespace FIRBankDetail {
namespace {

struct AVX2 {
    using Vec = __m256d;
    static constexpr std::size_t kWidth = 4;
#if defined(__x86_64__) || defined(_M_X64)
    // 16 registers: 12 sums, 2 taps, 1 input.
    static constexpr int kBatchColumns = 2;
    static constexpr int kBatch = 6;
    static constexpr int kSingleColumns = 8;
#else
    static constexpr int kBatchColumns = 1;
    static constexpr int kBatch = 6;
    static constexpr int kSingleColumns = 4;
#endif

    static Vec Zero() {
        return _mm256_setzero_pd();
    }
    static Vec Load(const double* p) {
        return _mm256_load_pd(p);
    }
    static Vec Broadcast(const double* p) {
        return _mm256_set1_pd(*p);
    }
    static Vec Add(Vec a, Vec b) {
        return _mm256_add_pd(a, b);
    }
    static Vec Mul(Vec a, Vec b) {
        return _mm256_mul_pd(a, b);
    }
    static Vec Select(Vec mask, Vec whereSet, Vec whereClear) {
        return _mm256_blendv_pd(whereClear, whereSet, mask);
    }
    // All bits set where the lane holds a NaN.
    static Vec IsNaN(Vec a) {
        return _mm256_cmp_pd(a, a, _CMP_UNORD_Q);
    }
    static void Store(double* p, Vec v) {
        _mm256_store_pd(p, v);
    }
};

} // namespace

void RunAVX2(const Plan& plan, const double* pdNewest, std::size_t iSamples, double* pdOutputs) {
    Evaluate<AVX2>(plan, pdNewest, iSamples, pdOutputs);
}

} // namespace FIRBankDetail
} // namespace Kestrel

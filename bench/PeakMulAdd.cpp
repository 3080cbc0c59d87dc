/*
 * Measures the highest multiply-add rate the processor sustains at each vector width: each Peak
 * function sweeps an aligned array repeatedly, multiplying its vectors by values broadcast from
 * its first elements into independent accumulators, and reports the lane-counted multiply-adds.
 * PeakLoop owns a 64-byte-aligned array of kSize doubles; its Run picks the function for its
 * kernel and folds each returned sum into m_dTotal, which Total exposes so no pass is discarded.
 */
#include "PeakMulAdd.h"

#include <cstdint>
#include <immintrin.h>

namespace KestrelBench {

// Each pass loads two vectors per step and multiplies them by eight broadcast values into
// sixteen independent sums: no add waits for another, so only the execution ports limit it.

double PeakSSE2(const double* pdData, std::size_t iSize, std::size_t iRepeats,
                double& iMultiplyAdds) {
    // Eight accumulators of two lanes; each add in a step feeds a different one, so none waits on
    // the result of another.
    __m128d sum[8];
    for (__m128d& s : sum)
        s = _mm_setzero_pd();
    // Four broadcast factors from the first four elements; each loaded pair is multiplied by all
    // four, giving eight products per step.
    const __m128d x0 = _mm_set1_pd(pdData[0]);
    const __m128d x1 = _mm_set1_pd(pdData[1]);
    const __m128d x2 = _mm_set1_pd(pdData[2]);
    const __m128d x3 = _mm_set1_pd(pdData[3]);
    for (std::size_t r = 0; r < iRepeats; ++r) {
        for (std::size_t i = 0; i < iSize; i += 4) {
            const __m128d a = _mm_load_pd(pdData + i);
            const __m128d b = _mm_load_pd(pdData + i + 2);
            sum[0] = _mm_add_pd(sum[0], _mm_mul_pd(a, x0));
            sum[1] = _mm_add_pd(sum[1], _mm_mul_pd(b, x0));
            sum[2] = _mm_add_pd(sum[2], _mm_mul_pd(a, x1));
            sum[3] = _mm_add_pd(sum[3], _mm_mul_pd(b, x1));
            sum[4] = _mm_add_pd(sum[4], _mm_mul_pd(a, x2));
            sum[5] = _mm_add_pd(sum[5], _mm_mul_pd(b, x2));
            sum[6] = _mm_add_pd(sum[6], _mm_mul_pd(a, x3));
            sum[7] = _mm_add_pd(sum[7], _mm_mul_pd(b, x3));
        }
    }
    // Eight two-lane multiply-adds per step of four doubles: with kSize 512, 128 steps give 2048
    // per pass.
    iMultiplyAdds = static_cast<double>(iRepeats) * static_cast<double>(iSize / 4) * 8 * 2;
    __m128d total = _mm_setzero_pd();
    for (const __m128d& s : sum)
        total = _mm_add_pd(total, s);
    double lanes[2];
    _mm_storeu_pd(lanes, total);
    return lanes[0] + lanes[1];
}

// target lets this function use AVX2 intrinsics without the whole file being built for them; it
// may only run on a processor that has them, which Run does not check, so callers test
// FIRBank::IsSupported first.
__attribute__((target("avx2"))) double PeakAVX2(const double* pdData, std::size_t iSize,
                                                std::size_t iRepeats, double& iMultiplyAdds) {
    __m256d sum[8];
    for (__m256d& s : sum)
        s = _mm256_setzero_pd();
    const __m256d x0 = _mm256_set1_pd(pdData[0]);
    const __m256d x1 = _mm256_set1_pd(pdData[1]);
    const __m256d x2 = _mm256_set1_pd(pdData[2]);
    const __m256d x3 = _mm256_set1_pd(pdData[3]);
    for (std::size_t r = 0; r < iRepeats; ++r) {
        for (std::size_t i = 0; i < iSize; i += 8) {
            const __m256d a = _mm256_load_pd(pdData + i);
            const __m256d b = _mm256_load_pd(pdData + i + 4);
            sum[0] = _mm256_add_pd(sum[0], _mm256_mul_pd(a, x0));
            sum[1] = _mm256_add_pd(sum[1], _mm256_mul_pd(b, x0));
            sum[2] = _mm256_add_pd(sum[2], _mm256_mul_pd(a, x1));
            sum[3] = _mm256_add_pd(sum[3], _mm256_mul_pd(b, x1));
            sum[4] = _mm256_add_pd(sum[4], _mm256_mul_pd(a, x2));
            sum[5] = _mm256_add_pd(sum[5], _mm256_mul_pd(b, x2));
            sum[6] = _mm256_add_pd(sum[6], _mm256_mul_pd(a, x3));
            sum[7] = _mm256_add_pd(sum[7], _mm256_mul_pd(b, x3));
        }
    }
    // Eight four-lane operations per step of eight doubles: 512 / 8 = 64 steps, 2048 per pass, the
    // SSE2 count in half the steps.
    iMultiplyAdds = static_cast<double>(iRepeats) * static_cast<double>(iSize / 8) * 8 * 4;
    __m256d total = _mm256_setzero_pd();
    for (const __m256d& s : sum)
        total = _mm256_add_pd(total, s);
    double lanes[4];
    _mm256_storeu_pd(lanes, total);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

__attribute__((target("avx512f"))) double PeakAVX512(const double* pdData, std::size_t iSize,
                                                     std::size_t iRepeats, double& iMultiplyAdds) {
    // Twice the accumulators and factors of the narrower loops: eight broadcasts times two loads
    // give sixteen independent sums.
    __m512d sum[16];
    for (__m512d& s : sum)
        s = _mm512_setzero_pd();
    __m512d x[8];
    for (int j = 0; j < 8; ++j)
        x[j] = _mm512_set1_pd(pdData[j]);
    for (std::size_t r = 0; r < iRepeats; ++r) {
        for (std::size_t i = 0; i < iSize; i += 16) {
            const __m512d a = _mm512_load_pd(pdData + i);
            const __m512d b = _mm512_load_pd(pdData + i + 8);
            for (int j = 0; j < 8; ++j) {
                sum[2 * j] = _mm512_add_pd(sum[2 * j], _mm512_mul_pd(a, x[j]));
                sum[2 * j + 1] = _mm512_add_pd(sum[2 * j + 1], _mm512_mul_pd(b, x[j]));
            }
        }
    }
    // Sixteen eight-lane operations per step of sixteen doubles: 32 steps of 128, 4096 per pass
    // with kSize 512.
    iMultiplyAdds = static_cast<double>(iRepeats) * static_cast<double>(iSize / 16) * 16 * 8;
    __m512d total = _mm512_setzero_pd();
    for (const __m512d& s : sum)
        total = _mm512_add_pd(total, s);
    return _mm512_reduce_add_pd(total);
}

PeakLoop::PeakLoop(Kestrel::FIRBank::Kernel kernel)
    : m_Kernel(kernel), m_pdStorage(new double[kSize + 8]), m_pdData(m_pdStorage.get()) {
    // The 8 spare doubles cover the at most 7 one-double steps that bring a double-aligned block
    // to a 64-byte boundary, which _mm512_load_pd requires.
    while (reinterpret_cast<std::uintptr_t>(m_pdData) % 64 != 0)
        ++m_pdData;
    for (std::size_t i = 0; i < kSize; ++i)
        m_pdData[i] = 1e-6 * static_cast<double>(i % 7 + 1);
}

double PeakLoop::Run(std::size_t iRepeats) {
    double multiplyAdds = 0.0;
    // A kernel outside these three cases runs nothing and returns 0.
    switch (m_Kernel) {
    case Kestrel::FIRBank::Kernel::SSE2:
        m_dTotal += PeakSSE2(m_pdData, kSize, iRepeats, multiplyAdds);
        break;
    case Kestrel::FIRBank::Kernel::AVX2:
        m_dTotal += PeakAVX2(m_pdData, kSize, iRepeats, multiplyAdds);
        break;
    case Kestrel::FIRBank::Kernel::AVX512:
        m_dTotal += PeakAVX512(m_pdData, kSize, iRepeats, multiplyAdds);
        break;
    }
    return multiplyAdds;
}

} // namespace KestrelBench

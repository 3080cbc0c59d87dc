// The lane-parallel loop of FIRBank, written once over a vector type. Included only by the
// variant files, each of which defines a vector traits class V with:
//   Vec, kWidth            the vector type and the doubles it holds
//   kBatchColumns, kBatch  vectors of lanes x samples evaluated together over many samples
//   kSingleColumns         vectors of lanes evaluated together for a lone sample
//   Zero, Load, Broadcast, Add, Mul, Select(mask, whereSet, whereClear), IsNaN, Store
// kBatchColumns * kBatch and kSingleColumns sums stay in registers, each its own chain of
// dependent adds; enough of them keep every adder busy.
#pragma once

#include "FIRBankKernel.h"

#include <cstddef>

namespace Kestrel {
namespace FIRBankDetail {
namespace {

// Stores a sum, a NaN as the one quiet NaN that the filter block gives (the vector adds keep
// whichever NaN operand the compiler put first).
template <class V> inline void StoreSum(double* p, typename V::Vec sum) {
    const double canonical = __builtin_nan("");
    V::Store(p, V::Select(V::IsNaN(sum), V::Broadcast(&canonical), sum));
}

// The sums of C vectors of lanes from lane iColumn, S consecutive samples, over tap rows
// iFirstRow .. iFirstRow + iCount - 1, continued from the partial sums stored in pdOutputs
// (row s of sample s): lanes whose mask clears keep their sum.
template <class V, int C, int S>
__attribute__((noinline)) void EvaluateTail(const Plan& plan, std::size_t iColumn,
                                            const double* pdNewest, double* pdOutputs) {
    using Vec = typename V::Vec;
    Vec sum[S][C];
    for (int s = 0; s < S; ++s)
        for (int c = 0; c < C; ++c)
            sum[s][c] = V::Load(pdOutputs + s * plan.iLanes + iColumn + c * V::kWidth);
    const double* row = plan.pdTaps + plan.iFullRows * plan.iLanes + iColumn;
    const double* mask = plan.pdTailMasks + iColumn;
    const double* x = pdNewest - plan.iFullRows;
    for (std::size_t m = plan.iFullRows; m < plan.iRows;
         ++m, row += plan.iLanes, mask += plan.iLanes, --x) {
        for (int s = 0; s < S; ++s) {
            const Vec input = V::Broadcast(x + s);
            for (int c = 0; c < C; ++c)
                sum[s][c] = V::Select(
                    V::Load(mask + c * V::kWidth),
                    V::Add(sum[s][c], V::Mul(V::Load(row + c * V::kWidth), input)), sum[s][c]);
        }
    }
    for (int s = 0; s < S; ++s)
        for (int c = 0; c < C; ++c)
            StoreSum<V>(pdOutputs + s * plan.iLanes + iColumn + c * V::kWidth, sum[s][c]);
}

// C vectors of lanes starting at lane iColumn, S consecutive samples. The sums stay in
// registers over the rows every lane has; the rare rows past the shortest filter's end go
// through EvaluateTail, so that their masks do not crowd the sums out of the registers.
template <class V, int C, int S>
inline void EvaluateBlock(const Plan& plan, std::size_t iColumn, const double* pdNewest,
                          double* pdOutputs) {
    using Vec = typename V::Vec;
    Vec sum[S][C];
    for (int s = 0; s < S; ++s)
        for (int c = 0; c < C; ++c)
            sum[s][c] = V::Zero();

    const double* row = plan.pdTaps + iColumn;
    const double* x = pdNewest;
    for (std::size_t m = 0; m < plan.iFullRows; ++m, row += plan.iLanes, --x) {
        Vec h[C];
        for (int c = 0; c < C; ++c)
            h[c] = V::Load(row + c * V::kWidth);
        for (int s = 0; s < S; ++s) {
            const Vec input = V::Broadcast(x + s);
            for (int c = 0; c < C; ++c)
                sum[s][c] = V::Add(sum[s][c], V::Mul(h[c], input));
        }
    }

    for (int s = 0; s < S; ++s)
        for (int c = 0; c < C; ++c)
            StoreSum<V>(pdOutputs + s * plan.iLanes + iColumn + c * V::kWidth, sum[s][c]);
    if (plan.iRows > plan.iFullRows)
        EvaluateTail<V, C, S>(plan, iColumn, pdNewest, pdOutputs);
}

// Every lane of S samples, C vectors at a time, then the lanes left in narrower blocks.
template <class V, int C, int S>
inline void EvaluateColumns(const Plan& plan, std::size_t iColumn, const double* pdNewest,
                            double* pdOutputs) {
    const std::size_t width = static_cast<std::size_t>(C) * V::kWidth;
    for (; plan.iLanes - iColumn >= width; iColumn += width)
        EvaluateBlock<V, C, S>(plan, iColumn, pdNewest, pdOutputs);
    if constexpr (C > 1)
        EvaluateColumns<V, C / 2, S>(plan, iColumn, pdNewest, pdOutputs);
}

template <class V>
inline void Evaluate(const Plan& plan, const double* pdNewest, std::size_t iSamples,
                     double* pdOutputs) {
    static_assert(kLaneMultiple % V::kWidth == 0, "lanes come in whole vectors");
    std::size_t s = 0;
    for (; iSamples - s >= V::kBatch; s += V::kBatch)
        EvaluateColumns<V, V::kBatchColumns, V::kBatch>(plan, 0, pdNewest + s,
                                                        pdOutputs + s * plan.iLanes);
    for (; s < iSamples; ++s)
        EvaluateColumns<V, V::kSingleColumns, 1>(plan, 0, pdNewest + s,
                                                 pdOutputs + s * plan.iLanes);
}

} // namespace
} // namespace FIRBankDetail
} // namespace Kestrel

// The filters of one response bank, fired block by block or evaluated side by side through a
// FIRBank, with the same bits either way.
//
// The FIRBank stands in for the blocks only while it holds what they would hold: it takes
// over at the end of a successful Initialize, when every block has just cleared its history,
// and gives the inputs it has seen back to the blocks before the owner's next Setup,
// Initialize or Finalize. So whatever sequence of those the owner calls, failing ones
// included, every Run gives what the blocks fired on their own would give.
#pragma once

#include "FIRBank.h"
#include "TimeResponseFIR.h"

#include <climits>
#include <cstddef>

namespace Kestrel {

template <std::size_t N> class SideBySideFilters {
public:
    explicit SideBySideFilters(TimeResponseFIR (&filters)[N]) : m_Filters(filters) {}
    SideBySideFilters(const SideBySideFilters&) = delete;
    SideBySideFilters& operator=(const SideBySideFilters&) = delete;

    // At the end of the owner's Initialize; bInitialized: every block initialized (so every
    // history is clear) and side-by-side evaluation is wanted. The bank takes over where each
    // filter is a plain convolution; otherwise, or where its memory cannot be had, the blocks
    // go on firing themselves.
    void TakeOver(bool bInitialized) {
        HandBack();
        if (!bInitialized)
            return;
        const double* taps[N];
        int tapCounts[N];
        for (std::size_t k = 0; k < N; ++k) {
            const TimeResponseFIR& filter = m_Filters[k];
            const std::size_t count = filter.TapsInUse();
            if (filter.Decimation != 1 || filter.Interpolation != 1 || count == 0 ||
                count > static_cast<std::size_t>(INT_MAX))
                return;
            taps[k] = filter.m_pdTaps;
            tapCounts[k] = static_cast<int>(count);
        }
        m_bActive = m_Bank.Setup(N, taps, tapCounts);
    }

    // Before the owner's Setup, Initialize and Finalize: each block gets the history it would
    // hold had it fired on every sample itself.
    void HandBack() {
        if (!m_bActive)
            return;
        m_bActive = false;
        const double* inputs = m_Bank.LatestInputs();
        for (TimeResponseFIR& filter : m_Filters)
            filter.RestoreHistory(inputs, m_Bank.RememberedInputs());
    }

    // Fires the filters, the last one first, each from the sample that the bank's Fork has
    // copied to it. pdUpcoming: the inputs expected after this one, for the bank to evaluate
    // ahead (a hint for speed only).
    bool Run(const double* pdUpcoming, std::size_t iUpcoming) {
        if (!m_bActive) {
            bool ok = true;
            for (std::size_t k = N; k-- > 0;)
                ok &= m_Filters[k].Run();
            return ok;
        }
        m_Bank.Run(m_Filters[0].Input[0], pdUpcoming, iUpcoming);
        for (std::size_t k = N; k-- > 0;)
            m_Filters[k].Output[0] = m_Bank.Output(k);
        return true;
    }

    bool Active() const { return m_bActive; }
    // Outputs evaluated ahead; meaningful only while Active().
    std::size_t EvaluatedAhead() const { return m_bActive ? m_Bank.EvaluatedAhead() : 0; }
    double OutputAhead(std::size_t iFilter, std::size_t iAhead) const {
        return m_Bank.OutputAhead(iFilter, iAhead);
    }

private:
    TimeResponseFIR (&m_Filters)[N];
    FIRBank m_Bank;
    bool m_bActive = false;
};

} // namespace Kestrel

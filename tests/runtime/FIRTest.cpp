/*
 * Exercises the FIR block through its life cycle: Setup checks the parameters and sizes the
 * history and the per-phase branch length, Initialize binds history memory, Run consumes
 * Decimation inputs and writes Interpolation outputs per firing, and Finalize unbinds the history.
 * FIRFixture exposes the protected members and owns the taps and one firing's worth of port
 * memory, so each test constructs it, calls Start, then drives it with Filter. Outputs are checked
 * against hand sums, a direct rational-resampler reference and an ordered double-precision sum.
 * Further tests cover copies, restored histories and the number of taps in use.
 */
#include "FIR.h"
#include "FIRKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace {

using Kestrel::FIR;

// Shows the block's history and branch length, and feeds it through its own port memory.
class FIRFixture : public FIR<double, false> {
public:
    using FIR::m_History;
    using FIR::m_iTapsPerPhase;
    using FIR::m_pdHistoryMemory;

    explicit FIRFixture(std::vector<double> taps, int decimation = 1, int interpolation = 1,
                        int phase = 0)
        : m_Taps(std::move(taps)) {
        // The taps live in the fixture's own vector, so after a fixture is copied the test
        // re-points m_pdTaps at the copy's vector.
        m_pdTaps = m_Taps.data();
        NumberOfTaps = static_cast<int>(m_Taps.size());
        Decimation = decimation;
        Interpolation = interpolation;
        DecimationPhase = phase;
    }

    // Setup, port memory, Initialize.
    void Start() {
        ASSERT_TRUE(Setup());
        // Each port buffer holds exactly one firing, Decimation input samples and Interpolation
        // output samples, which is what Filter relies on.
        m_In.assign(static_cast<std::size_t>(Decimation), 0.0);
        m_Out.assign(static_cast<std::size_t>(Interpolation), 0.0);
        Input.SetBuffer(m_In.data(), m_In.size(), m_In.size(), 0);
        Output.SetBuffer(m_Out.data(), m_Out.size(), m_Out.size(), 0);
        // A failing ASSERT returns from Start, so after a rejected Setup the ports are not bound
        // and Initialize is not tried.
        ASSERT_TRUE(Initialize());
    }

    // Feeds the stream D samples per firing and collects all outputs.
    std::vector<double> Filter(const std::vector<double>& x) {
        std::vector<double> y;
        // The loop stops when fewer than one firing's inputs remain, so a trailing partial block
        // is dropped: twelve inputs with Decimation 2 give six firings.
        for (std::size_t n = 0; n + m_In.size() <= x.size(); n += m_In.size()) {
            for (std::size_t i = 0; i < m_In.size(); ++i)
                m_In[i] = x[n + i];
            EXPECT_TRUE(Run());
            // Every firing appends all its Interpolation outputs, so the result holds firings
            // times Interpolation samples.
            y.insert(y.end(), m_Out.begin(), m_Out.end());
        }
        return y;
    }

    std::vector<double> m_Taps;
    std::vector<double> m_In;
    std::vector<double> m_Out;
};

std::string SetupMessages(FIR<double, false>& fir, bool& result) {
    // Setup reports each rejected parameter on stderr, so the text is captured around the call and
    // returned alongside its result.
    testing::internal::CaptureStderr();
    result = fir.Setup();
    return testing::internal::GetCapturedStderr();
}

TEST(FIR, SetupReportsEveryBadParameterInOrder) {
    struct Case {
        int taps, decimation, phase, interpolation;
        const char* messages;
    };
    // The messages follow the check order taps, decimation, phase, interpolation. Decimation 0
    // also fails the phase bound because 0 < 0 is false, while phase -2 with decimation -1 reports
    // only the ">= 0" rule. An empty string means Setup succeeds.
    const Case cases[] = {
        {0, 1, 0, 1, "There must be at least one Tap\n"},
        {3, 0, 0, 1, "Decimation must be > 0\nDecimationPhase must be < Decimation ratio\n"},
        {0, 1, 0, -1, "There must be at least one Tap\nInterpolation must be > 0\n"},
        {3, 2, 2, 1, "DecimationPhase must be < Decimation ratio\n"},
        {3, 2, -1, 1, "DecimationPhase must be >= 0\n"},
        {-1, -1, -2, 0,
         "There must be at least one Tap\nDecimation must be > 0\nDecimationPhase must be >= "
         "0\nInterpolation must be > 0\n"},
        {3, 2, 1, 4, ""},
    };
    for (const Case& c : cases) {
        FIR<double, false> fir;
        fir.NumberOfTaps = c.taps;
        fir.Decimation = c.decimation;
        fir.DecimationPhase = c.phase;
        fir.Interpolation = c.interpolation;
        bool result = false;
        EXPECT_EQ(SetupMessages(fir, result), c.messages) << c.taps << " " << c.decimation;
        // Setup returns true exactly when it printed nothing.
        EXPECT_EQ(result, std::string(c.messages).empty());
    }
}

TEST(FIR, SetupDerivesRatesDepthAndBranchLength) {
    struct Case {
        int taps, decimation, interpolation;
        std::size_t depth;
        int tapsPerPhase;
    };
    // Branch length is the tap count divided by interpolation, rounded up: 7 taps over 3 phases
    // give 3, 6 give 2, and 2 over 5 give 1. In the interpolation-1 cases the depth is taps +
    // decimation + 1, e.g. 324 + 1 + 1 = 326 and 1 + 2 + 1 = 4.
    const Case cases[] = {{324, 1, 1, 326, 324}, {3, 1, 2, 3, 2}, {1, 2, 1, 4, 1},
                          {7, 2, 3, 5, 3},       {6, 2, 3, 5, 2}, {2, 1, 5, 2, 1}};
    for (const Case& c : cases) {
        FIRFixture fir(std::vector<double>(static_cast<std::size_t>(c.taps), 1.0), c.decimation,
                       c.interpolation);
        ASSERT_TRUE(fir.Setup());
        EXPECT_EQ(fir.m_History.GetHistoryDepth(), c.depth) << c.taps;
        EXPECT_EQ(fir.m_History.GetRate(), static_cast<std::size_t>(c.decimation));
        EXPECT_EQ(fir.m_iTapsPerPhase, c.tapsPerPhase);
        // The input port rate follows Decimation and the output port rate follows Interpolation.
        EXPECT_EQ(fir.Input.GetRate(), static_cast<std::size_t>(c.decimation));
        EXPECT_EQ(fir.Output.GetRate(), static_cast<std::size_t>(c.interpolation));
    }

    // A failing Setup leaves an earlier one in force.
    FIRFixture fir({1.0, 2.0, 3.0});
    ASSERT_TRUE(fir.Setup());
    fir.Decimation = 0;
    bool result = true;
    SetupMessages(fir, result);
    EXPECT_FALSE(result);
    // 5 is 3 + 1 + 1 from the first Setup; the rejected decimation changed neither depth nor rate.
    EXPECT_EQ(fir.m_History.GetHistoryDepth(), 5u);
    EXPECT_EQ(fir.m_History.GetRate(), 1u);

    // A smaller decimation after a large one is accepted (rate applied before the depth).
    FIRFixture shrinking(std::vector<double>(4, 1.0), 9);
    ASSERT_TRUE(shrinking.Setup());
    shrinking.Decimation = 1;
    ASSERT_TRUE(shrinking.Setup());
    // 6 is 4 + 1 + 1, the depth for Decimation 1, although the first Setup had sized the history
    // for 9.
    EXPECT_EQ(shrinking.m_History.GetHistoryDepth(), 6u);
}

TEST(FIR, ConvolvesWithDelaysAndSimpleTaps) {
    const std::vector<double> x = {3.0, -1.0, 4.0, 1.0, -5.0, 9.0, 2.0, 6.0};
    struct Case {
        std::vector<double> taps;
        std::vector<double> y;
    };
    // Each expected output is the sum of tap k times the input k samples back, with zeros before
    // the stream; for taps {1, -1, 0.5} the third output is 4 + 1 + 0.5 * 3 = 6.5.
    const Case cases[] = {
        {{1.0}, x},
        {{0.0, 1.0}, {0.0, 3.0, -1.0, 4.0, 1.0, -5.0, 9.0, 2.0}},
        {{0.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 3.0, -1.0, 4.0, 1.0, -5.0}},
        {{2.0, 1.0}, {6.0, 1.0, 7.0, 6.0, -9.0, 13.0, 13.0, 14.0}},
        {{1.0, -1.0, 0.5}, {3.0, -4.0, 6.5, -3.5, -4.0, 14.5, -9.5, 8.5}},
    };
    for (const Case& c : cases) {
        FIRFixture fir(c.taps);
        fir.Start();
        EXPECT_EQ(fir.Filter(x), c.y) << c.taps.size();
        // With unit rates the history holds two samples more than there are taps.
        EXPECT_EQ(fir.m_History.GetHistoryDepth(), c.taps.size() + 2);
    }
}

// y[r] = sum over q of h[q] * v[r*D + P - q], v the input upsampled by I (x of negative index
// 0). Integer data keep every sum exact, so only the indexing is checked here.
std::vector<double> Resample(const std::vector<double>& h, const std::vector<double>& x, int D,
                             int I, int P) {
    std::vector<double> y;
    // Integer division first drops an incomplete last block, as Filter does: twelve inputs with D
    // = 3 and I = 2 give 4 * 2 = 8 outputs.
    const long outputs = static_cast<long>(x.size()) / D * I;
    for (long r = 0; r < outputs; ++r) {
        double sum = 0.0;
        for (long q = 0; q < static_cast<long>(h.size()); ++q) {
            const long t = r * D + P - q;
            if (t >= 0 && t % I == 0)
                sum += h[static_cast<std::size_t>(q)] * x[static_cast<std::size_t>(t / I)];
        }
        y.push_back(sum);
    }
    return y;
}

TEST(FIR, PolyphaseOutputsFollowTheRationalResampler) {
    const std::vector<double> x = {5, -3, 2, 7, -1, 4, 0, -6, 8, 1, 3, -2};

    // D = 1, I = 2: h0*x[n] + h2*x[n-1], then h1*x[n].
    FIRFixture up({2.0, 3.0, 5.0}, 1, 2);
    up.Start();
    // Each input gives two outputs: 1 gives 2 * 1 and 3 * 1, then 10 gives 2 * 10 + 5 * 1 = 25 and
    // 3 * 10 = 30.
    EXPECT_EQ(up.Filter({1.0, 10.0, 100.0}),
              (std::vector<double>{2.0, 3.0, 25.0, 30.0, 250.0, 300.0}));

    // Terms past the last tap are skipped, not added as zero taps: 0 * inf would spoil them.
    FIRFixture skipping({2.0, 3.0, 5.0}, 1, 2);
    skipping.Start();
    const std::vector<double> y = skipping.Filter({std::numeric_limits<double>::infinity(), 1.0});
    // y[3] is the second output of the second firing, 3 * 1; the infinite previous sample could
    // reach it only through a tap beyond the third.
    EXPECT_EQ(y[3], 3.0);

    // D = 2, I = 1, one tap: every second sample, from the chosen phase.
    FIRFixture even({1.0}, 2, 1, 0);
    even.Start();
    // Phase 0 keeps the samples at even indices, phase 1 those at odd ones.
    EXPECT_EQ(even.Filter(x), (std::vector<double>{5, 2, -1, 0, 8, 3}));
    FIRFixture odd({1.0}, 2, 1, 1);
    odd.Start();
    EXPECT_EQ(odd.Filter(x), (std::vector<double>{-3, 7, 4, -6, 1, -2}));

    struct Case {
        int D, I, P, taps;
    };
    // The cases mix decimation above, below and equal to interpolation, with phases up to D - 1
    // and tap counts that are not multiples of I.
    const Case cases[] = {{2, 3, 0, 7}, {2, 3, 1, 7}, {3, 2, 2, 5}, {1, 3, 0, 8},
                          {4, 1, 3, 6}, {3, 4, 1, 9}, {2, 2, 1, 4}, {1, 1, 0, 5}};
    for (const Case& c : cases) {
        std::vector<double> h;
        for (int q = 0; q < c.taps; ++q)
            h.push_back(static_cast<double>((q * 7) % 5 - 2));
        FIRFixture fir(h, c.D, c.I, c.P);
        fir.Start();
        EXPECT_EQ(fir.Filter(x), Resample(h, x, c.D, c.I, c.P))
            << "D " << c.D << " I " << c.I << " P " << c.P;
    }
}

TEST(FIR, SumsInTapOrderStartingFromZero) {
    // Newest sample first against h[0]: -1e16 + 1e16 + 1 + 0 is 1 only in that order; any
    // reversed, paired or fused summation gives 0.
    FIRFixture fir({1.0, 1.0, 1.0, 1.0});
    fir.Start();
    const std::vector<double> y = fir.Filter({0.0, 1.0, 1e16, -1e16});
    EXPECT_EQ(y.back(), 1.0);

    // The sum starts at +0.0, so a single product of -0.0 gives +0.0.
    FIRFixture single({-1.0});
    single.Start();
    EXPECT_FALSE(std::signbit(single.Filter({0.0})[0]));

    // Inexact products: one rounding per product and per addition, in tap order.
    std::vector<double> taps, x;
    // Neither taps nor inputs are exact in binary, so each product rounds, and only the same order
    // of operations gives the same bits.
    for (int i = 0; i < 37; ++i)
        taps.push_back(0.1 * (i + 1) / (i + 3.0));
    for (int i = 0; i < 100; ++i)
        x.push_back(1.0 / (i + 0.7) - 0.3 * (i % 3));
    FIRFixture long_filter(taps);
    long_filter.Start();
    const std::vector<double> got = long_filter.Filter(x);
    for (std::size_t n = 0; n < x.size(); ++n) {
        // volatile stores every product and partial sum as a double, so the reference cannot be
        // fused into a multiply-add or kept in wider registers.
        volatile double sum = 0.0;
        // m <= n stops at the first input, since the block's earlier history is zero at the start.
        for (std::size_t m = 0; m < taps.size() && m <= n; ++m) {
            volatile double product = taps[m] * x[n - m];
            sum = sum + product;
        }
        EXPECT_EQ(got[n], sum) << n;
    }
}

TEST(FIR, KernelAddsOneBranchFromTheNewestSampleBackwards) {
    const double taps[] = {1.0, 100.0, 1.0, 200.0, 1.0, 300.0, 1.0};
    const double history[] = {0.0, 1.0, 1e16, -1e16};
    // The sums fix the arguments' roles: the second steps through the taps and the last counts the
    // terms. Taps 0, 2, 4 and 6 meet history 3, 2, 1 and 0, giving -1e16 + 1e16 + 1 + 0 = 1.
    EXPECT_EQ(Kestrel::FirDotProduct(taps, 2, history + 3, 4), 1.0);
    // Starting at taps + 1 picks 100, 200 and 300 against -1e16, 1e16 and 1.
    EXPECT_EQ(Kestrel::FirDotProduct(taps + 1, 2, history + 3, 3), -1e18 + 2e18 + 300.0);
    // With no terms the result is 0.0.
    EXPECT_EQ(Kestrel::FirDotProduct(taps, 1, history + 3, 0), 0.0);
}

TEST(FIR, InitializeRestartsFromZeroState) {
    const std::vector<double> x = {1.0, 2.0, 3.0, 4.0};
    FIRFixture fir({1.0, 10.0, 100.0});
    fir.Start();
    const std::vector<double> first = fir.Filter(x);
    // These extra inputs leave nonzero history, so the repeated run shows that Initialize clears
    // it.
    fir.Filter({7.0, 8.0});
    ASSERT_TRUE(fir.Initialize());
    EXPECT_EQ(fir.Filter(x), first);
    // With taps 1, 10, 100 the fourth output is 4 + 10 * 3 + 100 * 2 = 234.
    EXPECT_EQ(first, (std::vector<double>{1.0, 12.0, 123.0, 234.0}));
}

TEST(FIR, FinalizeUnbindsTheHistoryAndRunThenFails) {
    FIRFixture fir({1.0, 2.0});
    fir.Start();
    fir.Filter({1.0});
    EXPECT_TRUE(fir.Finalize());
    EXPECT_EQ(fir.m_pdHistoryMemory, nullptr);
    EXPECT_EQ(fir.m_History.GetBufferMemory(), nullptr);
    EXPECT_EQ(fir.m_History.GetSize(), 0u);
    // Without bound history Run fails, and a second Finalize still succeeds.
    EXPECT_FALSE(fir.Run());
    EXPECT_TRUE(fir.Finalize());

    // A block that never ran Setup can neither Initialize nor Run.
    FIR<double, false> never;
    EXPECT_FALSE(never.Initialize());
    EXPECT_FALSE(never.Run());
}

TEST(FIR, ASetupWithADeeperHistoryTakesEffectAtTheNextInitialize) {
    FIRFixture fir({1.0, 1.0});
    fir.Start();
    fir.Filter({1.0, 2.0});

    // Forty taps and decimation 3 would overrun the four-sample history if Run followed them.
    std::vector<double> longer(40, 1.0);
    fir.m_pdTaps = longer.data();
    fir.NumberOfTaps = 40;
    fir.Decimation = 3;
    ASSERT_TRUE(fir.Setup());
    // 44 is 40 + 3 + 1, yet the bound four-sample history stays in use until the next Initialize.
    EXPECT_EQ(fir.m_History.GetHistoryDepth(), 44u);
    // Only the two taps in use are read: 1 * 3 + 1 * 2 = 5.
    EXPECT_EQ(fir.Filter({3.0}), (std::vector<double>{5.0}));
    EXPECT_EQ(fir.m_History.GetRate(), 3u);

    // Fewer taps than the history was sized for: only those are read.
    std::vector<double> one(1, 2.0);
    fir.m_pdTaps = one.data();
    fir.NumberOfTaps = 1;
    // A single tap of 2 takes effect at once: 2 * 4 = 8.
    EXPECT_EQ(fir.Filter({4.0}), (std::vector<double>{8.0}));

    fir.m_Taps = longer;
    fir.m_pdTaps = fir.m_Taps.data();
    fir.NumberOfTaps = 40;
    // Start sizes the ports for three inputs and one output, and Initialize binds the 44-sample
    // history.
    fir.Start();
    EXPECT_EQ(fir.m_History.GetSize(), 44u);
    // Each output takes the first sample of its block and every earlier one: 1, then 4 + 3 + 2 + 1
    // = 10.
    EXPECT_EQ(fir.Filter({1.0, 2.0, 3.0, 4.0, 5.0, 6.0}), (std::vector<double>{1.0, 10.0}));
}

TEST(FIR, CopiesRunOnTheirOwnHistory) {
    const std::vector<double> x = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    FIRFixture original({1.0, 10.0, 100.0});
    original.Start();
    original.Filter({9.0, 8.0});

    FIRFixture copy(original);
    // The copy's taps and port pointers are re-pointed at its own vectors, so it reads nothing of
    // the block it was copied from.
    copy.m_pdTaps = copy.m_Taps.data();
    copy.Input.SetBuffer(copy.m_In.data(), 1, 1, 0);
    copy.Output.SetBuffer(copy.m_Out.data(), 1, 1, 0);
    EXPECT_NE(copy.m_pdHistoryMemory, original.m_pdHistoryMemory);
    EXPECT_EQ(copy.m_History.GetBufferMemory(), copy.m_pdHistoryMemory);

    const std::vector<double> fromCopy = copy.Filter(x);
    // Starting from the same state, both blocks give the same outputs.
    EXPECT_EQ(original.Filter(x), fromCopy);
    original.Finalize();
    // The copy keeps working after the block it came from is finalized: 0 * 1 + 6 * 10 + 5 * 100 =
    // 560.
    EXPECT_EQ(copy.Filter({0.0})[0], 560.0);

    FIRFixture assigned({5.0});
    assigned.Start();
    // Assigning through the base reference runs only FIR's assignment, so the fixture's own
    // vectors and port buffers stay as they were.
    static_cast<FIR<double, false>&>(assigned) = copy;
    EXPECT_EQ(assigned.m_History.GetBufferMemory(), assigned.m_pdHistoryMemory);
    EXPECT_NE(assigned.m_pdHistoryMemory, copy.m_pdHistoryMemory);
    // The read position moves with the assignment, even though the history memory does not.
    EXPECT_EQ(assigned.m_History.GetLocation(), copy.m_History.GetLocation());
    // Self-assignment must leave the history bound to the block's own memory.
    assigned = assigned;
    EXPECT_EQ(assigned.m_History.GetBufferMemory(), assigned.m_pdHistoryMemory);
}

TEST(FIR, ARestoredHistoryGoesOnAsTheBlockThatSawTheInputs) {
    struct Case {
        const char* name;
        std::vector<double> taps;
        int decimation, interpolation, phase;
        std::size_t seen; // inputs before the hand-over, a multiple of the decimation
    };
    const Case cases[] = {
        {"convolution, history full", {0.5, -1.0, 2.0, 0.25}, 1, 1, 0, 11},
        {"convolution, fewer inputs than the history", {0.5, -1.0, 2.0, 0.25}, 1, 1, 0, 2},
        {"no input yet", {1.0, 3.0}, 1, 1, 0, 0},
        {"decimation 2, interpolation 3", {1, 2, 3, 4, 5, 6, 7}, 2, 3, 1, 14},
        {"decimation 3", {1.0, -2.0, 4.0}, 3, 1, 2, 9},
    };
    std::vector<double> x(40);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] = static_cast<double>(n % 7) - 2.5 + static_cast<double>(n) / 64.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FIRFixture saw(c.taps, c.decimation, c.interpolation, c.phase);
        saw.Start();
        // The first block sees the first inputs through Run; the second is given the same inputs
        // through RestoreHistory alone.
        saw.Filter(std::vector<double>(x.begin(), x.begin() + c.seen));
        FIRFixture told(c.taps, c.decimation, c.interpolation, c.phase);
        told.Start();
        EXPECT_EQ(told.TapsInUse(), c.taps.size());
        // Told more inputs than it keeps, the block keeps the latest.
        ASSERT_TRUE(told.RestoreHistory(x.data(), c.seen));
        // Every kept history element must match, including zeros that were never overwritten.
        for (std::size_t l = 0; l < saw.m_History.GetSize(); ++l)
            EXPECT_EQ(told.m_History[l], saw.m_History[l]) << "history element " << l;
        const std::vector<double> rest(x.begin() + c.seen, x.end() - c.seen % c.decimation);
        // Equal histories must then give equal outputs for all remaining inputs.
        EXPECT_EQ(told.Filter(rest), saw.Filter(rest));
    }
}

TEST(FIR, TapsInUseFollowTheHistory) {
    FIRFixture fir({1.0, 2.0, 3.0});
    // Before Setup no taps are in use, and no history can be restored.
    EXPECT_EQ(fir.TapsInUse(), 0u);
    EXPECT_FALSE(fir.RestoreHistory(nullptr, 0));
    fir.Start();
    EXPECT_EQ(fir.TapsInUse(), 3u);
    // A Setup with more taps takes effect at the next Initialize; fewer at once.
    std::vector<double> more(5, 1.0);
    fir.m_pdTaps = more.data();
    fir.NumberOfTaps = 5;
    ASSERT_TRUE(fir.Setup());
    EXPECT_EQ(fir.TapsInUse(), 3u);
    fir.NumberOfTaps = 2;
    ASSERT_TRUE(fir.Setup());
    EXPECT_EQ(fir.TapsInUse(), 2u);
    EXPECT_TRUE(fir.Finalize());
    // Finalize drops the count to zero.
    EXPECT_EQ(fir.TapsInUse(), 0u);
}

} // namespace

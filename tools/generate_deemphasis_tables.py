#!/usr/bin/env python3
"""Writes the static de-emphasis tables of the transmitter.

    python3 tools/generate_deemphasis_tables.py      (from anywhere)

Output (committed; the build never runs this script):
  models/transmitter/DoradoTables.cpp   the eight de-emphasis responses of the transmitter

Every number is written with 17 significant digits, so the compiled tables are exactly the
doubles computed here, on every build. The single-pole tables of the output-pole bank are the
receiver's (tools/generate_response_tables.py).
"""

import math
import multiprocessing
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_response_tables import Corrector, literal, response_sums, rows, write  # noqa: E402

# Each table must meet its row of figures: the value at 0 ps, the peak at 28 ps, the window of
# the first zero crossing, the minimum and its time, the value at 316 ps, the area (sum of the
# values times 4 ps) and the boost (gain at 4 GHz over the gain at DC, in dB). Besides, every
# table has the same outline: positive from 0 ps up to the first zero crossing, one negative
# lobe, and a negative tail whose magnitude falls toward 316 ps; T8 alone rings, crossing zero
# twice more at the places RINGS gives.
#
# Method, per table:
#   1. A parametric pulse built piece by piece so that it passes exactly through the given
#      points: a rise from the 0 ps value to the peak, a fall through zero to the minimum, and
#      a tail from the minimum to the 316 ps value (for T8 with one positive ring).
#   2. A smooth correction (the receiver generator's Corrector), the least-norm combination of
#      Gaussian bumps that leaves those points in place and moves the area and the 4 GHz
#      response exactly onto the targets.
#   3. A search over the pulse parameters keeps, among the candidates that pass every check of
#      the outline, the one that needs the smallest correction.

POINTS = 80
STEP = 4e-12
PEAK_INDEX = 7  # 28 ps

# (value at 0 ps, peak, first crossing after entry, minimum, minimum entry, value at 316 ps,
#  area, boost dB); the first crossing lies between that entry and the next one.
FIGURES = [
    (2.7773e7, 9.8069e10, 13, -3.5673e10, 19, -2.5435e8, 0.6582, 13.61),
    (2.8049e7, 9.8208e10, 13, -3.4442e10, 19, -2.3876e8, 0.7694, 12.19),
    (2.8490e7, 9.8349e10, 13, -3.3226e10, 19, -2.2379e8, 0.8788, 10.98),
    (2.8904e7, 9.8489e10, 14, -3.2020e10, 19, -2.0945e8, 0.9862, 9.93),
    (2.9728e7, 9.8679e10, 14, -3.0273e10, 19, -1.8830e8, 1.1438, 8.57),
    (3.1643e7, 9.9226e10, 14, -2.5671e10, 19, -1.3920e8, 1.5444, 5.84),
    (3.4987e7, 1.0011e11, 15, -1.8589e10, 19, -7.3854e7, 2.1423, 2.97),
    (4.7331e7, 1.0202e11, 17, -5.3208e9, 20, -4.1660e6, 3.2468, -0.14),
]

# Further zero crossings of the tail, as the entries they follow (T8: 104..108 and 132..136 ps).
RINGS = [[], [], [], [], [], [], [], [26, 33]]


def stamps():
    return [i * STEP for i in range(POINTS)]


def area_and_boost(h, t):
    total, re, im = response_sums(h, t)
    return total * STEP, 20.0 * math.log10(math.hypot(re, im) / abs(total))


def pulse(fig, rings, params):
    """The parametric outline through the given points."""
    v0, peak, crossing, minimum, im, v_end = fig[:6]
    ip, last = PEAK_INDEX, POINTS - 1
    rise_width, rise_power, zero_at, lobe_decay, tail_decay, ring_amp = params
    iz = crossing + zero_at
    h = [0.0] * POINTS
    g0 = math.exp(-((ip / rise_width) ** rise_power))
    for i in range(POINTS):
        if i <= ip:
            g = math.exp(-(((ip - i) / rise_width) ** rise_power))
            r = (g - g0) / (1.0 - g0)
            h[i] = v0 * (1.0 - r) + peak * r
        elif i < iz:
            h[i] = peak * math.cos(0.5 * math.pi * (i - ip) / (iz - ip))
        elif i <= im:
            h[i] = minimum * math.sin(0.5 * math.pi * (i - iz) / (im - iz))
        elif not rings:
            u = (i - im) / (last - im)
            c = math.exp(-(((i - im) / lobe_decay) ** 2)) * (1.0 - u)
            slow = v_end * math.exp((last - i) / tail_decay)
            h[i] = minimum * c + slow * (1.0 - c)
        else:
            z1, z2 = rings[0] + 0.5, rings[1] + 0.5
            if i < z1:
                h[i] = minimum * math.cos(0.5 * math.pi * (i - im) / (z1 - im))
            elif i < z2:
                h[i] = ring_amp * abs(minimum) * math.sin(math.pi * (i - z1) / (z2 - z1))
            else:
                # From zero at z2 down to a small negative swing, then toward the end value.
                rise = 1.0 - math.exp(-(i - z2) / lobe_decay)
                h[i] = v_end * math.exp((last - i) / tail_decay) * rise / (
                    1.0 - math.exp(-(last - z2) / lobe_decay))
    h[0], h[ip], h[im], h[last] = v0, peak, minimum, v_end
    return h


def outline_faults(h, fig, rings):
    """Every way in which h misses the outline (an empty list when it fits)."""
    v0, peak, crossing, minimum, im, v_end = fig[:6]
    faults = []
    if any(v >= peak for i, v in enumerate(h) if i != PEAK_INDEX):
        faults.append("peak not unique")
    if any(v <= minimum for i, v in enumerate(h) if i != im):
        faults.append("minimum not unique")
    if any(v <= 0.0 for v in h[:crossing + 1]):
        faults.append("main lobe not positive")
    if h[crossing + 1] >= 0.0:
        faults.append("first crossing outside its window")
    after = crossing + 1
    expected = [after] + [r + 1 for r in rings]
    got = [i for i in range(1, POINTS) if (h[i] > 0.0) != (h[i - 1] > 0.0)]
    if got != expected:
        faults.append("crossings %s" % got)
    # The final negative run falls in magnitude from its extremum to the end.
    start = expected[-1]
    extremum = min(range(start, POINTS), key=lambda i: h[i])
    if any(h[i + 1] <= h[i] for i in range(extremum, POINTS - 1)):
        faults.append("tail does not decay")
    if rings and max(h[rings[0] + 1:rings[1] + 1]) < 0.005 * abs(minimum):
        # A ring that barely leaves zero would hinge the crossing count on rounding.
        faults.append("ring too faint")
    return faults


def fit_table(k):
    fig, rings, t = FIGURES[k], RINGS[k], stamps()
    v0, peak, crossing, minimum, im, v_end, area, boost = fig
    corrector = Corrector([PEAK_INDEX, im, POINTS - 1], t, 2.0, early=1)
    best = None
    ring_amps = [0.0] if not rings else [0.02, 0.04, 0.07, 0.1, 0.15, 0.2]
    for rise_width in (2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0):
        for rise_power in (1.5, 2.0, 3.0):
            for zero_at in (0.2, 0.35, 0.5, 0.65, 0.8):
                for lobe_decay in (2.0, 3.0, 5.0, 8.0, 12.0):
                    for tail_decay in (10.0, 15.0, 20.0, 30.0, 50.0, 100.0):
                        for ring_amp in ring_amps:
                            params = (rise_width, rise_power, zero_at, lobe_decay, tail_decay,
                                      ring_amp)
                            h = pulse(fig, rings, params)
                            total, re, imag = response_sums(h, t)
                            magnitude = abs(area / STEP) * 10.0 ** (boost / 20.0)
                            scale = magnitude / math.hypot(re, imag)
                            targets = [peak, minimum, v_end, area / STEP, re * scale,
                                       imag * scale]
                            fitted, delta = corrector.correct(h, targets)
                            size = max(abs(d) for d in delta) / peak
                            if best is not None and size >= best[0]:
                                continue
                            fitted[0], fitted[PEAK_INDEX], fitted[im], fitted[-1] = (
                                v0, peak, minimum, v_end)
                            if outline_faults(fitted, fig, rings):
                                continue
                            best = (size, params, fitted)
    if best is None:
        raise SystemExit("table T%d: no candidate fits" % (k + 1))
    return best[2]


def figure_faults(h, fig, t):
    """Every stated figure that h misses: the printed values to their five digits, the area
    to 5e-5 and the boost to 0.005 dB."""
    v0, peak, crossing, minimum, im, v_end, area, boost = fig
    faults = []
    for name, value, printed in (("value at 0 ps", h[0], v0), ("peak", max(h), peak),
                                 ("minimum", min(h), minimum), ("value at 316 ps", h[-1], v_end)):
        digit = 10.0 ** (math.floor(math.log10(abs(printed))) - 4)
        if abs(value - printed) > 0.5 * digit:
            faults.append(name)
    if h.index(max(h)) != PEAK_INDEX or h.index(min(h)) != im:
        faults.append("time of peak or minimum")
    got_area, got_boost = area_and_boost(h, t)
    if abs(got_area - area) > 5e-5 or abs(got_boost - boost) > 0.005:
        faults.append("area %.6f or boost %.4f dB" % (got_area, got_boost))
    return faults


def write_source():
    t = stamps()
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        tables = pool.map(fit_table, range(len(FIGURES)))
    for k, h in enumerate(tables):
        # Check the numbers exactly as the literals will read back.
        h = [float(literal(v)) for v in h]
        faults = figure_faults(h, FIGURES[k], t) + outline_faults(h, FIGURES[k], RINGS[k])
        if faults:
            raise SystemExit("table T%d: %s" % (k + 1, ", ".join(faults)))
        got_area, got_boost = area_and_boost(h, t)
        print("T%d: area %.5f, boost %.3f dB" % (k + 1, got_area, got_boost))

    body = "\n".join("    // T%d, filter %d, DE_Level %d\n    {\n%s\n    }," %
                     (k + 1, k, 7 - k, rows(h, indent="        ")) for k, h in enumerate(tables))
    text = """// Generated by tools/generate_deemphasis_tables.py; do not edit.
#include "DoradoTables.h"

namespace Kestrel {
namespace DoradoTables {

const double DeemphasisTimeStamps[DeemphasisPointCount] = {
%s
};

const double DeemphasisResponses[DeemphasisTableCount][DeemphasisPointCount] = {
%s
};

} // namespace DoradoTables
} // namespace Kestrel
""" % (rows(t), body)
    write("models/transmitter/DoradoTables.cpp", text)


if __name__ == "__main__":
    write_source()

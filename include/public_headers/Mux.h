// Passes one of several inputs, chosen by an integer control value set before each firing.
#pragma once

#include "CircularBuffer.h"
#include "DFErrorHandler.h"
#include "DFModel.h"

#include <cstddef>
#include <locale>
#include <sstream>
#include <string>

namespace Kestrel {

template <typename BufferT> class Mux final : public DFModel {
public:
    // Owns buffer objects, so a Mux cannot be copied.
    CircularBufferBusT<BufferT> Inputs;
    BufferT Output;
    // Written by the owner before every Run; zero only keeps an unset block deterministic.
    int ControlValue = 0;
    int BlockSize = 1;

    // Size Inputs first: only the buffers that exist now get the rate.
    bool Setup() override {
        if (BlockSize <= 0) {
            DFErrorHandler::PostError(this, "BlockSize must be >= 1");
            return false;
        }
        const auto rate = static_cast<std::size_t>(BlockSize);
        Output.SetRate(rate);
        for (std::size_t i = 0; i < Inputs.GetSize(); ++i)
            Inputs[i].SetRate(rate);
        return true;
    }

    // On failure the output is left alone, so its wire keeps the last sample that passed.
    bool Run() override {
        const int v = ControlValue;
        const std::size_t n = Inputs.GetSize();
        if (v < 0 || static_cast<std::size_t>(v) >= n) {
            DFErrorHandler::PostError(this, RangeMessage(v, n).c_str());
            return false;
        }
        BufferT& selected = Inputs[static_cast<std::size_t>(v)];
        // BlockSize may have been changed after Setup; never copy more than both sides hold.
        if (BlockSize <= 0 || static_cast<std::size_t>(BlockSize) > selected.GetSize() ||
            static_cast<std::size_t>(BlockSize) > Output.GetSize()) {
            DFErrorHandler::PostError(
                this, "BlockSize must be >= 1 and fit both the selected input and the output");
            return false;
        }
        // The bus holds BufferT objects, so the copy needs no virtual call.
        selected.BufferT::Copy(0, Output, 0, static_cast<std::size_t>(BlockSize));
        return true;
    }

private:
    // Built only on failure. The classic locale keeps digit grouping out of the numbers
    // whatever locale the simulator has set.
    static std::string RangeMessage(int v, std::size_t n) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << "Control input signal value is equal to " << v << ".  There ";
        if (n == 0) {
            // n - 1 would wrap to a width-dependent number; say plainly that nothing fits.
            text << "are no inputs connected.  No control input value is valid.";
            return text.str();
        }
        text << (n < 2 ? "is " : "are ") << n << (n < 2 ? " input" : " inputs")
             << " connected.  The valid control input range is [0," << (n - 1) << "].";
        return text.str();
    }
};

} // namespace Kestrel

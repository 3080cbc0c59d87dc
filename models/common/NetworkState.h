// Whether a model may fire its network, after the life-cycle steps so far. Run fires it only
// on the wires and filter histories that a successful Setup and Initialize made; after a
// failed step (a failed allocation included) Run touches nothing and fails until Setup and
// Initialize succeed again.
#pragma once

namespace Kestrel {

class NetworkState {
public:
    // A failed Setup stops the network; a successful one lets a running network go on with
    // the histories it has, as the blocks do.
    void SetUp(bool bSucceeded) {
        m_bSetUp = bSucceeded;
        if (!bSucceeded)
            m_bRunnable = false;
    }
    // At the start of Initialize, once the old wires are released: whether the last Setup
    // succeeded, so that every bus and filter the wiring names has its size.
    bool InitializeStarts() {
        m_bRunnable = false;
        return m_bSetUp;
    }
    void Initialized(bool bSucceeded) { m_bRunnable = bSucceeded; }
    void Finalized() { m_bRunnable = false; }

    bool Runnable() const { return m_bRunnable; }

private:
    bool m_bSetUp = false;
    bool m_bRunnable = false;
};

} // namespace Kestrel

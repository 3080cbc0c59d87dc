// The trigonometric and hyperbolic blocks: each applies one function to a stream of samples,
// one sample per Run, from element 0 of Input to element 0 of Output.
//
// A block whose sample lies outside its limits posts one line through
// DFErrorHandler::PostError, writes a fixed fallback value and returns false; the next sample
// is judged afresh. A NaN fails no comparison, so it always goes through the function.
//
// The special members are declared here and defined in Trig.cpp so that the libraries that
// export these classes carry every one of them.
#pragma once

#include "CircularBuffer.h"
#include "DFModel.h"
#include "KestrelExport.h"

namespace Kestrel {

class KESTREL_API CTrig : public DFModel {
public:
    CTrig();
    CTrig(const CTrig& other);
    CTrig& operator=(const CTrig& other);
    ~CTrig() override;

    bool Setup() override;
    bool Finalize() override;

    CircularBuffer<double> Input;
    CircularBuffer<double> Output;
};

// sin(x)
class KESTREL_API TrigSin : public CTrig {
public:
    TrigSin();
    TrigSin(const TrigSin& other);
    TrigSin& operator=(const TrigSin& other);
    ~TrigSin() override;

    bool Run() override;
};

// cos(x)
class KESTREL_API TrigCos : public CTrig {
public:
    TrigCos();
    TrigCos(const TrigCos& other);
    TrigCos& operator=(const TrigCos& other);
    ~TrigCos() override;

    bool Run() override;
};

// tan of the angle reduced to [0, PI]
class KESTREL_API TrigTan : public CTrig {
public:
    TrigTan();
    TrigTan(const TrigTan& other);
    TrigTan& operator=(const TrigTan& other);
    ~TrigTan() override;

    bool Run() override;
};

// cot of the angle reduced to [0, PI]
class KESTREL_API TrigCot : public CTrig {
public:
    TrigCot();
    TrigCot(const TrigCot& other);
    TrigCot& operator=(const TrigCot& other);
    ~TrigCot() override;

    bool Run() override;
};

// asin(x)
class KESTREL_API TrigAsin : public CTrig {
public:
    TrigAsin();
    TrigAsin(const TrigAsin& other);
    TrigAsin& operator=(const TrigAsin& other);
    ~TrigAsin() override;

    bool Run() override;
};

// acos(x)
class KESTREL_API TrigAcos : public CTrig {
public:
    TrigAcos();
    TrigAcos(const TrigAcos& other);
    TrigAcos& operator=(const TrigAcos& other);
    ~TrigAcos() override;

    bool Run() override;
};

// atan(x)
class KESTREL_API TrigAtan : public CTrig {
public:
    TrigAtan();
    TrigAtan(const TrigAtan& other);
    TrigAtan& operator=(const TrigAtan& other);
    ~TrigAtan() override;

    bool Run() override;
};

// PI/2 - atan(x)
class KESTREL_API TrigAcot : public CTrig {
public:
    TrigAcot();
    TrigAcot(const TrigAcot& other);
    TrigAcot& operator=(const TrigAcot& other);
    ~TrigAcot() override;

    bool Run() override;
};

// sinh(x)
class KESTREL_API TrigSinh : public CTrig {
public:
    TrigSinh();
    TrigSinh(const TrigSinh& other);
    TrigSinh& operator=(const TrigSinh& other);
    ~TrigSinh() override;

    bool Run() override;
};

// cosh(x)
class KESTREL_API TrigCosh : public CTrig {
public:
    TrigCosh();
    TrigCosh(const TrigCosh& other);
    TrigCosh& operator=(const TrigCosh& other);
    ~TrigCosh() override;

    bool Run() override;
};

// tanh(x)
class KESTREL_API TrigTanh : public CTrig {
public:
    TrigTanh();
    TrigTanh(const TrigTanh& other);
    TrigTanh& operator=(const TrigTanh& other);
    ~TrigTanh() override;

    bool Run() override;
};

// 1 / tanh(x)
class KESTREL_API TrigCoth : public CTrig {
public:
    TrigCoth();
    TrigCoth(const TrigCoth& other);
    TrigCoth& operator=(const TrigCoth& other);
    ~TrigCoth() override;

    bool Run() override;
};

// asinh(x)
class KESTREL_API TrigAsinh : public CTrig {
public:
    TrigAsinh();
    TrigAsinh(const TrigAsinh& other);
    TrigAsinh& operator=(const TrigAsinh& other);
    ~TrigAsinh() override;

    bool Run() override;
};

// acosh(x)
class KESTREL_API TrigAcosh : public CTrig {
public:
    TrigAcosh();
    TrigAcosh(const TrigAcosh& other);
    TrigAcosh& operator=(const TrigAcosh& other);
    ~TrigAcosh() override;

    bool Run() override;
};

// atanh(x)
class KESTREL_API TrigAtanh : public CTrig {
public:
    TrigAtanh();
    TrigAtanh(const TrigAtanh& other);
    TrigAtanh& operator=(const TrigAtanh& other);
    ~TrigAtanh() override;

    bool Run() override;
};

// acoth(x)
class KESTREL_API TrigAcoth : public CTrig {
public:
    TrigAcoth();
    TrigAcoth(const TrigAcoth& other);
    TrigAcoth& operator=(const TrigAcoth& other);
    ~TrigAcoth() override;

    bool Run() override;
};

} // namespace Kestrel

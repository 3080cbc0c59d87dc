// The model message of an AMI record. Its room is reserved once, with the record: the address
// handed out through msg must stay valid until AMI_Close, so the text never reallocates, and
// appending never allocates, so that even a failed allocation can still be reported. A
// sentence that no longer fits is dropped.
#pragma once

#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Kestrel {

class AmiMessage {
public:
    static constexpr std::size_t Capacity = 4096;

    AmiMessage() { m_Text.reserve(Capacity); }
    AmiMessage(const AmiMessage&) = delete;
    AmiMessage& operator=(const AmiMessage&) = delete;

    // Appends the parts of one sentence while they all fit.
    void Append(std::initializer_list<std::string_view> parts) {
        std::size_t size = 0;
        for (std::string_view part : parts)
            size += part.size();
        if (m_Text.size() + size > m_Text.capacity())
            return;
        for (std::string_view part : parts)
            m_Text.append(part.data(), part.size());
    }
    void AppendErrorSentence(const char* modelName, const char* operation) {
        Append({"Error occurred in ", modelName, "::", operation, "(). "});
    }
    // Why an entry point refuses what it was given: "The IBIS-AMI model, <model>, cannot
    // process the <input>: <reason>. ", the reason ending in `count` where one is given.
    void AppendRefusal(const char* modelName, std::string_view input, std::string_view reason) {
        Append({"The IBIS-AMI model, ", modelName, ", cannot process the ", input, ": ", reason,
                ". "});
    }
    void AppendRefusal(const char* modelName, std::string_view input, std::string_view reason,
                       long count) {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
        Append({"The IBIS-AMI model, ", modelName, ", cannot process the ", input, ": ", reason,
                std::string_view(digits, static_cast<std::size_t>(end - digits)), ". "});
    }

    bool Empty() const { return m_Text.empty(); }
    // NUL-terminated; the address stays the same while the record lives.
    char* Text() { return &m_Text[0]; }

private:
    std::string m_Text;
};

} // namespace Kestrel

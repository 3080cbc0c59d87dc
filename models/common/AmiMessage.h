// The model message of an AMI record. Its room is reserved once, with the record: the address
// handed out through msg must stay valid until AMI_Close, so the text never reallocates, and
// appending never allocates, so that even a failed allocation can still be reported. A
// sentence that no longer fits is dropped.
#pragma once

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

    bool Empty() const { return m_Text.empty(); }
    // NUL-terminated; the address stays the same while the record lives.
    char* Text() { return &m_Text[0]; }

private:
    std::string m_Text;
};

} // namespace Kestrel

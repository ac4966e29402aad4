#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// printf-style formatting into a std::string of the right size. The arguments carry their
// types, so a format that names the wrong type or too few arguments prints something
// sensible instead of reading garbage: a number for %s prints the number, a text for %d
// prints the text, a missing argument prints nothing.

class FormatArg
{
public:
    enum class Kind { Signed, Unsigned, Real, Text, Pointer };

    template <std::integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : m_size(sizeof(T))
    {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_signed = v;
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = v;
        }
    }
    template <class T>
    requires std::is_enum_v<T> FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(bool v) : m_kind(Kind::Signed), m_size(sizeof(int)), m_signed(v ? 1 : 0) {}
    FormatArg(double v) : m_kind(Kind::Real), m_real(v) {}
    FormatArg(float v) : m_kind(Kind::Real), m_real(v) {}
    FormatArg(const char* v) : m_kind(Kind::Text), m_text(v ? v : "(null)") {}
    FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
    FormatArg(std::string_view v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const std::string& v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const void* v) : m_kind(Kind::Pointer), m_pointer(v) {}

    Kind kind() const { return m_kind; }
    std::size_t size() const { return m_size; }
    long long AsSigned() const;
    unsigned long long AsUnsigned() const;
    double AsReal() const;
    std::string AsText() const;
    const void* AsPointer() const { return m_kind == Kind::Pointer ? m_pointer : nullptr; }

private:
    Kind m_kind = Kind::Signed;
    std::size_t m_size = sizeof(long long);
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_real = 0.0;
    std::string_view m_text;
    const void* m_pointer = nullptr;
};

std::string VFormat(std::string_view format, std::span<const FormatArg> args);

template <class... Args> std::string StrFormat(std::string_view format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return VFormat(format, list);
}

// Replaces every "%1" of text by arg (the file messages name their file this way).
std::string SubstituteArg1(std::string_view text, std::string_view arg);

#pragma once
// The program's three run-time error kinds. Checked accessors throw them; handlers that carry
// a tag catch them and show "tag Nil Object", "tag Out Of Bounds" or "tag Type Mismatch";
// one that escapes every handler reaches the application's last-resort report.
#include <QString>
#include <functional>
#include <source_location>
#include <stdexcept>

namespace varo {

class RuntimeError : public std::runtime_error {
public:
    enum class Kind { NilObject, OutOfBounds, TypeMismatch };
    RuntimeError(Kind kind, const char* what, std::source_location where)
        : std::runtime_error(what), kind_(kind), where_(where) {}
    Kind kind() const { return kind_; }
    const std::source_location& where() const { return where_; }
    // "Nil Object", "Out Of Bounds" or "Type Mismatch": the words that follow a handler's tag.
    QString kindText() const {
        switch (kind_) {
        case Kind::NilObject: return QStringLiteral("Nil Object");
        case Kind::OutOfBounds: return QStringLiteral("Out Of Bounds");
        case Kind::TypeMismatch: return QStringLiteral("Type Mismatch");
        }
        return {};
    }

private:
    Kind kind_;
    std::source_location where_;
};

class NilObjectException : public RuntimeError {
public:
    explicit NilObjectException(const char* what = "nil object",
                                std::source_location where = std::source_location::current())
        : RuntimeError(Kind::NilObject, what, where) {}
};

class OutOfBoundsException : public RuntimeError {
public:
    explicit OutOfBoundsException(const char* what = "out of bounds",
                                  std::source_location where = std::source_location::current())
        : RuntimeError(Kind::OutOfBounds, what, where) {}
};

class TypeMismatchException : public RuntimeError {
public:
    explicit TypeMismatchException(const char* what = "type mismatch",
                                   std::source_location where = std::source_location::current())
        : RuntimeError(Kind::TypeMismatch, what, where) {}
};

// Checked access: throws NilObjectException when p is null, otherwise returns it.
template <typename P>
P& checked(P& p, std::source_location where = std::source_location::current()) {
    if (!p) throw NilObjectException("nil object", where);
    return p;
}

// Checked index: throws OutOfBoundsException unless 0 <= i < size.
inline void checkIndex(long long i, long long size,
                       std::source_location where = std::source_location::current()) {
    if (i < 0 || i >= size) throw OutOfBoundsException("index out of bounds", where);
}

} // namespace varo

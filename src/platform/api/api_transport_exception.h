#pragma once

#include <QString>

#include <stdexcept>

// A request that got no usable answer: no answer in time, the service out of reach, or a
// success answer that is not JSON. Callers tell it apart from ApiException, which carries
// the service's own words.
class ApiTransportException : public std::runtime_error {
public:
    enum class Kind { Timeout, Network, Format };

    ApiTransportException(Kind kind, const QString& detail);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

#pragma once

#include "base/domain_input_error.h"

#include <QString>

#include <utility>

// The refusals of the categories and the register, each under the key the screens show.

// A category's input does not fit.
class AssetCategoryValidationException : public DomainInputError {
public:
    explicit AssetCategoryValidationException(QString key)
        : DomainInputError(std::move(key))
    {
    }
};

// An asset's input or state does not allow the change.
class FixedAssetValidationException : public DomainInputError {
public:
    explicit FixedAssetValidationException(QString key)
        : DomainInputError(std::move(key))
    {
    }
};

// A code or name another live category already has, or a code another live asset has.
class DuplicateAssetCategoryException : public DomainInputError {
public:
    enum class Clash { categoryCode, categoryName, assetCode };

    DuplicateAssetCategoryException(QString value, Clash clash)
        : DomainInputError(keyOf(clash), {DomainInputError::text(QStringLiteral("name"), value)})
        , m_value(std::move(value))
        , m_clash(clash)
    {
    }

    const QString& value() const { return m_value; }
    bool isCode() const { return m_clash != Clash::categoryName; }
    Clash clash() const { return m_clash; }

private:
    static QString keyOf(Clash clash)
    {
        switch (clash) {
        case Clash::categoryCode:
            return QStringLiteral("assetCategoryCodeExists");
        case Clash::categoryName:
            return QStringLiteral("assetCategoryNameExists");
        case Clash::assetCode:
            break;
        }
        return QStringLiteral("assetCodeExists");
    }

    QString m_value;
    Clash m_clash;
};

// A voucher or maintenance record cannot be saved, posted or deleted as asked.
class AssetVoucherException : public DomainInputError {
public:
    explicit AssetVoucherException(QString key, std::vector<Placeholder> placeholders = {})
        : DomainInputError(std::move(key), std::move(placeholders))
    {
    }
};

#include "base/depot_money.h"

#include "base/solar_hijri.h"

QString depotMoney(double amount)
{
    // The vouchers write amounts the same way.
    return voucherMoney(amount);
}

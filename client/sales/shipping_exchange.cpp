/*
 * Copies the consignment as one value between ShippingInfo and the separate global fields of
 * PubVar.
 */
#include "client/sales/shipping_exchange.h"

#include "client/sales/sales_order_store.h"
#include "client/shell/procedures/pubvar.h"

using shell::PubVar;

namespace sales {

ShippingInfo shippingExchange()
{
    // Filled by position, so the order must match ShippingInfo's fields.
    return {PubVar.SGOwer, PubVar.SGAddr, PubVar.SGPriovice, PubVar.SGCity, PubVar.SGPostCode, PubVar.SGTel};
}

void setShippingExchange(const ShippingInfo &info)
{
    PubVar.SGOwer = info.ower;
    PubVar.SGAddr = info.addr;
    PubVar.SGPriovice = info.priovice;
    PubVar.SGCity = info.city;
    PubVar.SGPostCode = info.postCode;
    PubVar.SGTel = info.tel;
}

void clearShippingExchange()
{
    // An empty ShippingInfo blanks all six fields.
    setShippingExchange({});
}

} // namespace sales

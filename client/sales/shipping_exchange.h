#pragma once

namespace sales {

struct ShippingInfo;

// The shipping exchange between the sales order and its dialog: the six SG fields of PubVar, which
// outlive both forms. An empty consignee means the order has no consignment.
ShippingInfo shippingExchange();
void setShippingExchange(const ShippingInfo &info);
void clearShippingExchange();

} // namespace sales

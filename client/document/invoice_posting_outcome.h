#pragma once

namespace document {

// How posting an invoice ended, for the purchase and the sales invoice alike.
enum class PostInvoice {
    Posted,
    Missing,      // no invoice of that id (the sales invoice's check)
    VoidOrPosted, // gone, or posted already (by another desk too)
    GoodsShort,   // a line the goods awaiting invoice do not cover
    PeriodClosed, // month-end closed the invoice's period meanwhile
};

} // namespace document

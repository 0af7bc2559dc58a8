#pragma once

// What went wrong with a DNS query.
enum class DnsError {
    // The name cannot be put in a query: a label longer than 255 bytes, or
    // a character beyond Latin-1.
    UnwritableName,
    // No socket could be made for the server's address.
    NoSocket,
    // The query could not be sent.
    SendFailed,
    // No answer came within the time limit.
    TimedOut,
    // The server's host refused the query: nothing listens on its port.
    ServerUnreachable,
    // The owner of the query was destroyed while it waited.
    OwnerGone,
    // Something in the answer lies outside the datagram or is no valid name.
    Malformed,
    // A name's compression pointers in the answer go round in a loop.
    PointerLoop,
    // The server says the name does not exist.
    NameNotFound,
    // The server refuses to answer.
    Refused,
    // The server failed, or answered with a response code the query does
    // not know.
    ServerFailure,
};

/*
 * Turns the socket layer's last error into a line on the debug console. Winsock_LogLastError
 * fetches the code, and Winsock_ErrorText looks it up in a fixed list.
 */
#include "Files/Networking/vnSocketM.h"

#include "Files/Base/VCL.h"
#include "Host/Sockets/HostSockets.h"

// The texts are string literals, so callers must not free them. They end in a line break of their
// own, so none is added when logging.
const char* Winsock_ErrorText(int32_t code) {
    switch (code) {
        case 10004: return "Error (WSAEINTR): interrupted system call\r\n";
        case 10009: return "Error (WSAEBADF): bad file number\r\n";
        case 10013: return "Error (WSAEACCES): permission denied\r\n";
        case 10014: return "Error (WSAEFAULT): bad address\r\n";
        case 10022: return "Error (WSAEINVAL): invalid argument\r\n";
        case 10024: return "Error (WSAEMFILE): too many open files\r\n";
        case 10035: return "Error (WSAEWOULDBLOCK): operation would block\r\n";
        case 10036: return "Error (WSAEINPROGRESS): operation now in progress\r\n";
        case 10037: return "Error (WSAEALREADY): operation already in progress\r\n";
        case 10038: return "Error (WSAENOTSOCK): socket operation on non-socket\r\n";
        case 10039: return "Error (WSAEDESTADDRREQ): destination address required\r\n";
        case 10041: return "Error (WSAEPROTOTYPE): protocol wrong type for socket\r\n";
        case 10043: return "Error (WSAEPROTONOSUPPORT): protocol not suppported\r\n";
        case 10045: return "Error (WSAEOPNOTSUPP): operation not supported on socket\r\n";
        case 10060: return "Error (WSAETIMEDOUT): Connection timed out.\r\n";
        case 10061: return "Error (WSAECONNREFUSED): Connection refused.\r\n";
        case 10108: return "Error (WSASERVICE_NOT_FOUND): (Winsock2)\r\n";
        // Codes outside the list, such as 10054, give null, which a caller must test before
        // printing.
        default: return nullptr;
    }
}

void Winsock_LogLastError() {
    // Reads the last error at the time of the call, so call it straight after the failure, before
    // another socket call can replace the code.
    if (const char* text = Winsock_ErrorText(HostSockets::LastError())) DebugConsole->Output("%s", text);
}

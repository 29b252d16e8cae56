#pragma once

// Whether the system reports a network connection, through Qt's network-information service.
// Only a clear "disconnected" counts as no connection: when the system cannot tell (no backend,
// no NetworkManager), the answer is yes.
bool SystemReportsConnection();

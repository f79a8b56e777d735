// SPDX-License-Identifier: GPL-3.0-or-later
// fldigi as a user sets it up against the program's rig daemon: Hamlib's
// "NET rigctl" at the daemon's address, its XML-RPC server on a port of the
// caller's, nothing that reaches out (no update check, no PSK Reporter), and
// its other servers and message queues on numbers of their own, so that two
// instances side by side never meet.
#pragma once

#include <string>
#include <vector>

namespace harness {

// fldigi_def.xml, in the .fldigi folder of the home directory given with
// --home-dir.
inline std::string FldigiSettings(int rigPort) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<FLDIGI_DEFS>\n"
         "<MYCALL>N0CALL</MYCALL>\n"
         "<CHECK_FOR_UPDATES>0</CHECK_FOR_UPDATES>\n"
         "<PSKREPAUTO>0</PSKREPAUTO>\n"
         "<PSKREP_AUTOSTART>0</PSKREP_AUTOSTART>\n"
         "<PSKREPHOST>127.0.0.1</PSKREPHOST>\n"
         "<CHKUSEHAMLIBIS>1</CHKUSEHAMLIBIS>\n"
         "<CHKUSERIGCATIS>0</CHKUSERIGCATIS>\n"
         "<CHKUSEXMLRPCIS>0</CHKUSEXMLRPCIS>\n"
         "<HAMRIGNAME>NET rigctl</HAMRIGNAME>\n"
         "<HAMRIGMODEL>2</HAMRIGMODEL>\n"
         "<HAMRIGDEVICE>127.0.0.1:" +
         std::to_string(rigPort) +
         "</HAMRIGDEVICE>\n"
         "</FLDIGI_DEFS>\n";
}

// The command line; `base` is a free port, and the three after it are taken
// too (XML-RPC on base itself). The message queue keys are made from it.
inline std::vector<std::string> FldigiArgs(const std::string& homeDir, int base) {
  return {"fldigi",
          "--home-dir",
          homeDir,
          "--xmlrpc-server-address",
          "127.0.0.1",
          "--xmlrpc-server-port",
          std::to_string(base),
          "--arq-server-address",
          "127.0.0.1",
          "--arq-server-port",
          std::to_string(base + 1),
          "--kiss-server-address",
          "127.0.0.1",
          "--kiss-server-port-io",
          std::to_string(base + 2),
          "--kiss-server-port-o",
          std::to_string(base + 3),
          "--rx-ipc-key",
          std::to_string(9000 + base % 50000),
          "--tx-ipc-key",
          std::to_string(60000 + base % 5000)};
}

}  // namespace harness

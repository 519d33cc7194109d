// Controls without a display: what the commands set they read back, item
// lists keep their selection in step with the control, tree nodes die with
// their parents, and text areas count every line break as CR LF.
#include <gtest/gtest.h>

#include "tests/launcher/launcher_program.h"

namespace {

TEST(LauncherControls, ProgramControlsWithoutADisplay) {
    const ProcessResult r = runLauncherProgram("launcher_controls");
    EXPECT_EQ(r.out,
              "slider=90\nslider=0\nslider=42\n"
              "combo=a b c selected=2\ncombo=z A b c selected=3\ncombo=z A b selected=-1\n"
              "combo=A b selected=0\ncombo=selected=-1\n"
              "list=a b c selected=2\nlist=z A b c selected=3\nlist=z A b selected=-1\n"
              "list=A b selected=0\nlist=selected=-1\n"
              "nodes=3\nnodes=1\nselected=0\nselected=1\nnodes=2\nselected=0\n"
              "lines=1\nlen=15\nlines=3\nchar=5\nchar=10\nchar=15\nline=0\nline=1\nline=3\n"
              "linelen=5\nlinelen=5\n"
              "text=one\\r\\ntwo\\r\\nthree\ntext=\\r\\ntw\ntext=\\ntw\ntext=two\\r\\n\ntext=\n"
              "text=one\\r\\ntwo\\r\\n2\\r\\n\n"
              "cursor=18\ncursor=4\nsel=0\nsel=1\n"
              "text=one\\r\\ntwo\\r\\n2\\r\\n\\r\\nend\n"
              "strip=0\nbar=100\n");
    EXPECT_NE(r.err.find("Invalid Gadget type"), std::string::npos) << r.err;
}

}  // namespace

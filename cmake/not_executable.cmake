# SPDX-License-Identifier: MIT
# cmake -DFILE=path -P not_executable.cmake: the file readable by all, written by its owner, run
# by nobody. The linker marks its output executable, which a page's file is not.
file(CHMOD ${FILE} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

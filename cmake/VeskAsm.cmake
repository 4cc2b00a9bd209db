# Test programs for the CPUs are assembled at build time with Debian's cross binutils;
# nothing binary that the project builds is checked in.
find_program(VESK_M68K_AS m68k-linux-gnu-as)
find_program(VESK_M68K_LD m68k-linux-gnu-ld)
find_program(VESK_M68K_OBJCOPY m68k-linux-gnu-objcopy)
find_program(VESK_SH_AS sh-elf-as)
find_program(VESK_SH_LD sh-elf-ld)
find_program(VESK_SH_OBJCOPY sh-elf-objcopy)
find_program(VESK_SH_NM sh-elf-nm)
find_program(VESK_SH_OBJDUMP sh-elf-objdump)
find_program(VESK_Z80ASM z80asm)

# vesk_m68k_binary(OUT_VAR source.s): assembles a 68000 program linked at address 0
# into a flat binary; OUT_VAR receives the binary's path.
function(vesk_m68k_binary out_var source)
  get_filename_component(base ${source} NAME_WE)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${base}.o)
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${base}.elf)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${base}.bin)
  # A program may .include the .inc files beside it.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR}/${source} DIRECTORY)
  file(GLOB includes ${folder}/*.inc)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${VESK_M68K_AS} -m68000 -I ${folder} -o ${obj} ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMAND ${VESK_M68K_LD} -Ttext=0 -e 0 -o ${elf} ${obj}
    COMMAND ${VESK_M68K_OBJCOPY} -O binary ${elf} ${bin}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${includes}
    COMMENT "Assembling 68000 program ${source}")
  set(${out_var} ${bin} PARENT_SCOPE)
endfunction()

# vesk_sh2_binary(OUT_VAR source.s): an SH-2 program linked at address 0, as a flat binary of
# its .text (the linker script also places a .stack section near 1 GB).
# Beside it, <name>.sym lists its symbols ("address type name" per line, from sh-elf-nm), so
# that a test can start at a label by name.
function(vesk_sh2_binary out_var source)
  get_filename_component(base ${source} NAME_WE)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${base}.o)
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${base}.elf)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${base}.bin)
  set(sym ${CMAKE_CURRENT_BINARY_DIR}/${base}.sym)
  add_custom_command(OUTPUT ${bin} ${sym}
    COMMAND ${VESK_SH_AS} -big -isa=sh2 -o ${obj} ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMAND ${VESK_SH_LD} -EB -Ttext=0 -e 0 -o ${elf} ${obj}
    COMMAND ${VESK_SH_OBJCOPY} -O binary -j .text ${elf} ${bin}
    COMMAND ${VESK_SH_NM} ${elf} > ${sym}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMENT "Assembling SH-2 program ${source}")
  set(${out_var} ${bin} PARENT_SCOPE)
endfunction()

# vesk_sh2_disassembly(OUT_VAR binary): the flat binary as the cross binutils' disassembler
# lists it for the SH-2 (big-endian), one instruction word per line.
function(vesk_sh2_disassembly out_var binary)
  get_filename_component(base ${binary} NAME_WE)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${base}.lst)
  add_custom_command(OUTPUT ${listing}
    COMMAND ${VESK_SH_OBJDUMP} -D -b binary -m sh2 -EB ${binary} > ${listing}
    DEPENDS ${binary}
    COMMENT "Disassembling ${base} for the SH-2")
  set(${out_var} ${listing} PARENT_SCOPE)
endfunction()

# vesk_z80_binary(OUT_VAR source.asm): a Z80 program as a flat binary (its ORG decides where it goes).
function(vesk_z80_binary out_var source)
  get_filename_component(base ${source} NAME_WE)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${base}.bin)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${VESK_Z80ASM} -o ${bin} ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMENT "Assembling Z80 program ${source}")
  set(${out_var} ${bin} PARENT_SCOPE)
endfunction()

# vesk_32x_programs(PREFIX): the project's own 32X BIOS stand-ins and test cartridge (the sources
# in tests/sega32x/roms), assembled into the current binary folder. Sets PREFIX_CARTRIDGE,
# PREFIX_BIOS_68000, PREFIX_BIOS_MASTER and PREFIX_BIOS_SLAVE to their paths in the caller and
# makes the target PREFIX_programs that builds them all.
function(vesk_32x_programs prefix)
  file(RELATIVE_PATH roms ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/sega32x/roms)
  vesk_m68k_binary(vectors ${roms}/vectors_32x.s)
  vesk_sh2_binary(master ${roms}/master_boot.s)
  vesk_sh2_binary(slave ${roms}/slave_boot.s)
  vesk_m68k_binary(main68k_part ${roms}/cartridge.s)
  vesk_sh2_binary(sh2_part ${roms}/sh2_program.s)
  # The SH2 program right after the 68000 part, which ends at the program's ROM offset.
  set(cartridge ${CMAKE_CURRENT_BINARY_DIR}/${prefix}_cartridge.32x)
  add_custom_command(OUTPUT ${cartridge}
    COMMAND ${CMAKE_COMMAND} -E cat ${main68k_part} ${sh2_part} > ${cartridge}
    DEPENDS ${main68k_part} ${sh2_part}
    COMMENT "Joining the 32X test cartridge")
  add_custom_target(${prefix}_programs ALL DEPENDS ${cartridge} ${vectors} ${master} ${slave})
  set(${prefix}_CARTRIDGE ${cartridge} PARENT_SCOPE)
  set(${prefix}_BIOS_68000 ${vectors} PARENT_SCOPE)
  set(${prefix}_BIOS_MASTER ${master} PARENT_SCOPE)
  set(${prefix}_BIOS_SLAVE ${slave} PARENT_SCOPE)
endfunction()

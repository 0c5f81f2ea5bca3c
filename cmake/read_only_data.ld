/* Added to the linker's own script (-T with INSERT): the unwind information (.xdata) goes into
   the read-only data section instead of a section of its own, which the file pads to 512 bytes
   apart. Both are read-only data; the unwind entries (.pdata) keep their own section, which is
   how the linker fills in the exception directory. */
SECTIONS
{
  .rdata BLOCK(__section_alignment__) :
  {
    *(.rdata)
    *(SORT(.rdata$*))
    KEEP(*(.xdata*))
  }
}
INSERT AFTER .text;

/* librcd's answer for each file, for bench/detection_accuracy.py:
 *
 *   rcd_detect FILE...
 *
 * prints "FILE: NAME" with NAME cp1251, koi8-r, utf-8, cp866 or latin1
 * (rcdGetRussianCharset() on the first 4096 bytes, as folivex samples a
 * file). Built by the script with `cc rcd_detect.c -lrcd` (Debian package
 * librcd-dev). */
#include <librcd.h>
#include <stdio.h>

int main(int argc, char* argv[]) {
    static const char* const names[] = {"cp1251", "koi8-r", "utf-8", "cp866", "latin1"};
    static char sample[4096];
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        FILE* file = fopen(argv[i], "rb");
        if (!file) {
            perror(argv[i]);
            status = 1;
            continue;
        }
        const size_t size = fread(sample, 1, sizeof sample, file);
        fclose(file);
        /* A length of 0 would make librcd measure the text with strlen(). */
        const rcd_russian_charset charset =
            size > 0 ? rcdGetRussianCharset(sample, (int)size) : RUSSIAN_CHARSET_LATIN;
        printf("%s: %s\n", argv[i], names[charset]);
    }
    return status;
}

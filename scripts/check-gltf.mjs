// Validates every glTF model under a folder and fails when any has an error.
//   node scripts/check-gltf.mjs VALIDATOR_MODULE ASSETS_DIR
import { readFile, readdir } from "node:fs/promises";
import { dirname, join, relative, resolve } from "node:path";
import { createRequire } from "node:module";

const [validatorPath, assetsDir] = process.argv.slice(2);
if (!validatorPath || !assetsDir) {
    console.error("usage: node scripts/check-gltf.mjs VALIDATOR_MODULE ASSETS_DIR");
    process.exit(2);
}
const validator = createRequire(import.meta.url)(resolve(validatorPath));

async function* models(dir) {
    for (const entry of await readdir(dir, { withFileTypes: true })) {
        const path = join(dir, entry.name);
        if (entry.isDirectory()) yield* models(path);
        else if (/\.(glb|gltf)$/i.test(entry.name)) yield path;
    }
}

let checked = 0;
let failed = 0;
for await (const path of models(assetsDir)) {
    const name = relative(assetsDir, path);
    // Textures are separate files beside the assets; the validator checks them too.
    const report = await validator.validateBytes(new Uint8Array(await readFile(path)), {
        uri: name,
        externalResourceFunction: async (uri) =>
            new Uint8Array(await readFile(resolve(dirname(path), decodeURIComponent(uri)))),
    });
    const { numErrors, numWarnings, messages } = report.issues;
    checked++;
    if (numErrors > 0) {
        failed++;
        for (const m of messages.filter((m) => m.severity === 0)) {
            console.error(`${name}: ${m.code} at ${m.pointer ?? "?"}: ${m.message}`);
        }
    } else if (numWarnings > 0) {
        const codes = [...new Set(messages.filter((m) => m.severity === 1).map((m) => m.code))];
        console.log(`${name}: ${numWarnings} warning(s): ${codes.join(", ")}`);
    }
}
if (checked === 0) {
    console.error(`no glTF models under ${assetsDir}`);
    process.exit(1);
}
console.log(`${checked} models checked, ${failed} with errors`);
process.exit(failed > 0 ? 1 : 0);
